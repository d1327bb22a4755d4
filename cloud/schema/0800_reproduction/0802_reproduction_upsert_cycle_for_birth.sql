create or replace function public.reproduction_upsert_cycle_for_birth(p_birth_id uuid) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_birth public.births;
begin
  if auth.uid() is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  select * into v_birth from public.births b
  where b.id = p_birth_id and b.user_id = auth.uid() and b.deleted_at is null
    and b.hacienda_id in (select public.owned_hacienda_ids());
  if not found then
    raise exception 'Nacimiento no encontrado.' using errcode = '42501';
  end if;
  if v_birth.mother_animal_id is null then
    return jsonb_build_object('cycle_id', null, 'skipped', 'sin_madre');
  end if;
  -- One writer at a time per mother, so two syncs cannot both keep an old cycle open.
  perform 1 from public.animals where id = v_birth.mother_animal_id for update;
  return public.reproduction_sync_birth(v_birth);
end
$$;

revoke all on function public.reproduction_upsert_cycle_for_birth(uuid) from public, anon;
grant execute on function public.reproduction_upsert_cycle_for_birth(uuid) to authenticated, service_role;
