-- A birth's parents have the right sex: its mother is never a male and its father never a
-- female, however the birth is written (the birth flow, a parent linked from the queue, the
-- example data). The reference queue already refused both; the birth flow linked a male given
-- by id as mother and opened a postpartum cycle for him. Animals of unknown sex may be either.
-- Births stored before this rule keep their links; only a new or changed link is judged.

create constraint trigger births_check_parent_sex
  after insert or update of mother_animal_id, father_animal_id on public.births
  for each row execute function public.births_check_parent_sex();
