-- The per-animal figures read each lactation's weighings in one grouped pass instead of one
-- lookup per lactation, and an animal's weighings are found by animal and date.

create index milk_weighing_records_animal_date_idx
  on public.milk_weighing_records (animal_id, date desc);
