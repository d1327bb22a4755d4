-- A merge moves every row that points at the duplicate onto the kept animal, breed shares too.
-- The kept animal's own shares stand: shares moved onto an animal that already had some are
-- dropped, so an animal's shares never add up to more than 100. An animal without shares takes
-- the duplicate's. Whichever function moves the rows, the rule holds.
create or replace function public.animal_breed_composition_keep_target() returns trigger
language plpgsql security invoker set search_path = ''
as $$
begin
  with moved as (
    select n.id, n.animal_id from new_rows n join old_rows o on o.id = n.id
    where n.animal_id <> o.animal_id
  )
  delete from public.animal_breed_composition b
  using moved m
  where b.id = m.id
    and exists (select 1 from public.animal_breed_composition k
                where k.animal_id = m.animal_id
                  and k.id not in (select id from moved));
  return null;
end
$$;

revoke all on function public.animal_breed_composition_keep_target() from public, anon, authenticated;
