-- The neighbour tables the animal record reads are all installed by their modules now; this
-- folder stays for the suites that load it.
select 1;
