-- One row rule for every farm-scoped table: a row is the caller's when its user_id is theirs and
-- its farm (if it has one) is among public.owned_hacienda_ids(). A table declares it with
--   call public.apply_farm_row_rule('public.<table>');
-- in the migration that creates the table. Narrowing which farms a caller reaches (farms in the
-- trash, a paired device's profile) means replacing owned_hacienda_ids() alone; changing the
-- shape of the rule means replacing this procedure and applying it again to
-- public.farm_row_rule_tables().

-- The tables whose hand-written policies were exactly this rule now carry it by name; the
-- events keep their extra check on the animal as restrictive policies beside it.
call public.apply_farm_row_rule('public.lotes');
call public.apply_farm_row_rule('public.animals');
call public.apply_farm_row_rule('public.animal_events');

create policy animal_events_insert_animal on public.animal_events as restrictive
  for insert to authenticated
  with check (exists (select 1 from public.animals a
                      where a.id = animal_id and a.user_id = (select auth.uid())));
create policy animal_events_update_animal on public.animal_events as restrictive
  for update to authenticated
  with check (exists (select 1 from public.animals a
                      where a.id = animal_id and a.user_id = (select auth.uid())));
