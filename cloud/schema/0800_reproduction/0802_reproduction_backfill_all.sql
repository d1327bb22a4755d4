create or replace function public.reproduction_backfill_all() returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_birth public.births;
  v_count integer := 0;
begin
  if auth.uid() is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  for v_birth in
    select b.* from public.births b
    where b.user_id = auth.uid() and b.deleted_at is null and b.mother_animal_id is not null
      and b.hacienda_id in (select public.owned_hacienda_ids())
      and not exists (select 1 from public.reproduction_cycles c where c.birth_id = b.id)
    order by b.date, b.created_at
  loop
    perform 1 from public.animals where id = v_birth.mother_animal_id for update;
    perform public.reproduction_sync_birth(v_birth);
    v_count := v_count + 1;
  end loop;
  return jsonb_build_object('birth_sync', jsonb_build_object('births_synced', v_count));
end
$$;

revoke all on function public.reproduction_backfill_all() from public, anon;
grant execute on function public.reproduction_backfill_all() to authenticated, service_role;
