-- The milk figures read a few weighings per lactation or per day instead of aggregating the
-- whole year at every call.
-- A lactation's peak is the first of its weighings by litres (newest first among equal ones),
-- and its newest is the first by date: either among those that name it or among the animal's
-- that name none. Every condition of each lookup is an equality on its index, so the planner
-- walks the index in order rather than sorting the animal's year (it takes a lactation's
-- weighings of one animal for a handful). The lactation's indexes also serve what the one on
-- lactation_id alone served.
create index milk_weighing_records_lactation_peak_idx
  on public.milk_weighing_records
     (lactation_id, user_id, animal_id, hacienda_id, total_liters desc, date desc)
  where lactation_id is not null;
create index milk_weighing_records_lactation_date_idx
  on public.milk_weighing_records (lactation_id, user_id, animal_id, hacienda_id, date desc)
  include (total_liters)
  where lactation_id is not null;
drop index public.milk_weighing_records_lactation_idx;
create index milk_weighing_records_unassigned_peak_idx
  on public.milk_weighing_records (user_id, animal_id, hacienda_id, total_liters desc, date desc)
  where lactation_id is null;

-- The farm's weighings by day carry their litres, so the per-day totals and the herd's windows
-- are read from the index alone.
create index milk_weighing_records_farm_date_liters_idx
  on public.milk_weighing_records (user_id, hacienda_id, date desc) include (total_liters);
drop index public.milk_weighing_records_farm_date_idx;
