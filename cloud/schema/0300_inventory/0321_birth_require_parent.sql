-- A parent given by id: a live animal of the caller in the birth's farm, never the calf.
-- A parent given by id: a live animal of the caller in the birth's farm, never the calf, of the
-- sex its role asks. Otherwise as in 0320_birth_functions.sql.
create or replace function public.birth_require_parent(
  p_uid uuid, p_hacienda_id uuid, p_parent uuid, p_calf uuid, p_what text
) returns public.animals
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_animal public.animals;
begin
  if p_parent is not null and p_parent = p_calf then
    raise exception 'La cría no puede ser su propia %.', p_what using errcode = '42501';
  end if;
  select * into v_animal from public.animals a
  where a.id = p_parent and a.user_id = p_uid and a.hacienda_id = p_hacienda_id
    and a.deleted_at is null;
  if not found then
    raise exception 'La % indicada no pertenece a esta finca.', p_what using errcode = '42501';
  end if;
  if p_what = 'madre' and v_animal.sex = 'macho' then
    raise exception 'La madre debe ser una hembra.' using errcode = '22023';
  end if;
  if p_what = 'padre' and v_animal.sex = 'hembra' then
    raise exception 'El padre debe ser un macho.' using errcode = '22023';
  end if;
  return v_animal;
end
$$;

revoke all on function public.birth_require_parent(uuid, uuid, uuid, uuid, text) from public, anon, authenticated;
