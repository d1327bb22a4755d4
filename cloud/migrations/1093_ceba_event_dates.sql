-- A fattening animal's dates keep its stay in order, whoever writes them (see
-- 0393_animal_event_dates.sql): it enters after its birth and leaves after its entry ("Días −310"
-- came from an exit dated ten months before the entry), within the herd animal's life, and
-- neither is dated after the farm's today; its weighings, health events and lot moves lie
-- within its stay and not after today (a next due date is a plan and is not judged); a sale is
-- not dated ahead. A weighing weighs more than zero. A herd animal's birth or exit does not move
-- past the fattening events of the fattening animal it is.
--
-- Rows a farm may already hold that break these rules are kept as they are, and
-- public.farm_rule_breaks_dates names them: exits before entries, events outside a stay or
-- ahead, weighings of 0 kg. When there are weighings of 0 kg, ceba_weighings_weight_positive_check
-- is not added and the notice says how many rows break it (see 0070_checks_where_rows_allow.sql).

create trigger ceba_animals_keep_stay
  before insert or update of entry_date, exit_date, status, animal_uuid, birth_id on public.ceba_animals
  for each row execute function public.ceba_animals_check_stay();

create trigger ceba_weighings_check_weight
  before insert or update of weight on public.ceba_weighings
  for each row execute function public.ceba_weighings_check_weight();

create trigger ceba_weighings_keep_in_stay
  before insert or update of animal_id, date on public.ceba_weighings
  for each row execute function public.ceba_keep_event_in_stay('date', 'el pesaje');

create trigger ceba_health_events_keep_in_stay
  before insert or update of animal_id, date on public.ceba_health_events
  for each row execute function public.ceba_keep_event_in_stay('date', 'el evento sanitario');

create trigger ceba_lot_transfers_keep_in_stay
  before insert or update of animal_id, date on public.ceba_lot_transfers
  for each row execute function public.ceba_keep_event_in_stay('date', 'el cambio de lote');

create trigger ceba_sales_not_ahead
  before insert or update of date on public.ceba_sales
  for each row execute function public.keep_event_in_life('', 'date', 'la venta');

create trigger animals_keep_ceba_in_life
  after update on public.animals
  referencing old table as old_rows new table as new_rows
  for each statement execute function public.animals_keep_events_in_life('public.ceba_event_days');

call public.add_check_where_rows_allow('public.ceba_weighings',
  'ceba_weighings_weight_positive_check', 'weight > 0');
