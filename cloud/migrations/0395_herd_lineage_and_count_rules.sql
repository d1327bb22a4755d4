-- The herd ledger and the births keep three more rules, whoever writes.
--
-- Head are counted whole: a movement of 2.5 head is refused with the entry dialog's words. Rows a
-- farm may already hold that break it (the counted entry stored any number it was given) are left
-- as they are; when there are any, inventory_movements_whole_heads_check is not added and the
-- notice says how many rows break it (see 0070_checks_where_rows_allow.sql).
--
-- A movement deleted through the API, like one edited, may not take a count of one owner, lot and
-- kind below zero (before, deleting an entry left its owner at -6). Judged per statement, on what
-- it removed; functions that take animals out of a lot are not held to it, as for inserts.
--
-- A birth's mother was alive and on the farm on its date: she was born before it and had not died,
-- been sold or left the farm before it. The birth rows, an animal's mother link and birth date,
-- and a cow's own birth and exit dates are judged when they change; links stored before keep.
-- public.farm_rule_breaks names the rows that break these rules.

call public.add_check_where_rows_allow('public.inventory_movements',
  'inventory_movements_whole_heads_check', 'quantity = trunc(quantity)');

create trigger inventory_movements_check_deletes
  after delete on public.inventory_movements
  referencing old table as old_rows
  for each statement execute function public.inventory_movements_check_deletes();

create constraint trigger births_check_mother_life
  after insert or update of mother_animal_id, date on public.births
  for each row execute function public.births_check_mother_life();

create constraint trigger animals_check_mother_life
  after insert or update of mother_animal_id, birth_date, exit_date on public.animals
  for each row execute function public.animals_check_mother_life();
