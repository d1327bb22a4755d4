-- A cycle's derivation reads, for every cycle of the farm, its latest events of each kind and
-- a count of its services: with the columns it reads held in the cycle's index, those reads
-- are index-only (about a third less time for a 5,000-cycle farm's derivation), instead of a
-- visit to the table for every event. The new index has the old one's keys, in the same order,
-- so it serves everything the old one did and takes its place.
create index reproduction_events_cycle_read_idx on public.reproduction_events (cycle_id, event_date, created_at)
  include (event_type, deleted_at, pregnancy_check_result, linked_service_event_id, service_mode, id);
drop index public.reproduction_events_cycle_idx;
