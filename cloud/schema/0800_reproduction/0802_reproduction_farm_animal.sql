-- An animal of the caller on this farm, or null for none; refused when foreign.
create or replace function public.reproduction_farm_animal(p_animal_id uuid, p_hacienda_id uuid, p_label text)
returns uuid
language plpgsql stable security definer set search_path = ''
as $$
begin
  if p_animal_id is null then
    return null;
  end if;
  if not exists (select 1 from public.animals a
                 where a.id = p_animal_id and a.hacienda_id = p_hacienda_id
                   and a.user_id = auth.uid() and a.deleted_at is null) then
    raise exception '% no pertenece a esta hacienda.', p_label using errcode = '42501';
  end if;
  return p_animal_id;
end
$$;

revoke all on function public.reproduction_farm_animal(uuid, uuid, text) from public, anon, authenticated;
