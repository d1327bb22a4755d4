-- An animal moved to another farm takes its shares along.
create or replace function public.animals_move_breed_composition() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  update public.animal_breed_composition
  set hacienda_id = new.hacienda_id, updated_at = now()
  where animal_id = new.id;
  return null;
end
$$;

revoke all on function public.animals_move_breed_composition() from public, anon, authenticated;
