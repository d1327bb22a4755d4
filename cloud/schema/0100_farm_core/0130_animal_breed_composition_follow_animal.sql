-- A share lives in its animal's farm, whatever the writer sent, so the farm's trash and the
-- row rule treat it as part of the animal.
create or replace function public.animal_breed_composition_follow_animal() returns trigger
language plpgsql security invoker set search_path = ''
as $$
begin
  select a.hacienda_id into new.hacienda_id from public.animals a where a.id = new.animal_id;
  new.updated_at := now();
  return new;
end
$$;

revoke all on function public.animal_breed_composition_follow_animal() from public, anon, authenticated;
