-- A service may not be dated after the farm's today.
create or replace function public.register_pregnancy(
  p_mother_animal_id uuid, p_service_date date, p_hacienda_id uuid,
  p_sire_animal_id uuid default null, p_sire_label text default null, p_notes text default null
) returns uuid
language plpgsql security definer set search_path = ''
as $$
declare
  v_mother public.animals;
  v_id uuid;
begin
  perform public.reproduction_require_farm(p_hacienda_id);
  select * into v_mother from public.animals a
  where a.id = p_mother_animal_id and a.hacienda_id = p_hacienda_id and a.user_id = auth.uid()
    and a.deleted_at is null
  for update;
  if not found then
    raise exception 'La hembra indicada no pertenece a esta hacienda.' using errcode = '42501';
  end if;
  perform public.reproduction_farm_animal(p_sire_animal_id, p_hacienda_id, 'El toro indicado');
  if p_service_date is null then
    raise exception 'La fecha de servicio es obligatoria.' using errcode = '22023';
  end if;
  if p_service_date > public.farm_today(p_hacienda_id) then
    raise exception 'La fecha de servicio no puede estar en el futuro.' using errcode = '22023';
  end if;

  update public.pregnancy_records set status = 'replaced'
  where mother_animal_id = v_mother.id and status = 'active' and deleted_at is null;
  insert into public.pregnancy_records (user_id, hacienda_id, mother_animal_id, sire_animal_id,
    service_date, expected_calving_date, status, sire_label, notes)
  values (v_mother.user_id, p_hacienda_id, v_mother.id, p_sire_animal_id, p_service_date,
    p_service_date + public.reproduction_gestation_days(public.reproduction_species(v_mother.animal_type)),
    'active', public.reproduction_text(p_sire_label, 200, 'El toro o referencia'),
    public.reproduction_text(p_notes, 2000, 'Las notas'))
  returning id into v_id;
  return v_id;
end
$$;

revoke all on function public.register_pregnancy(uuid, date, uuid, uuid, text, text) from public, anon;
grant execute on function public.register_pregnancy(uuid, date, uuid, uuid, text, text) to authenticated, service_role;
