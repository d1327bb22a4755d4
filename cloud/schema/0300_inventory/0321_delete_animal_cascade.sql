-- Deletes a birth: its movement, its queued references, the calf's feed events go; the birth
-- and the calf are marked deleted (the weaning module drops the birth's expected weaning).
create or replace function public.delete_animal_cascade(p_birth_id text) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_id uuid := public.birth_parse_id(p_birth_id, 'nacimiento');
  v_birth public.births;
begin
  select * into v_birth from public.births b
  where b.id = v_id and b.user_id = v_uid and b.deleted_at is null
    and b.hacienda_id in (select public.owned_hacienda_ids())
  for update;
  if not found then
    raise exception 'Nacimiento no encontrado.' using errcode = '42501';
  end if;

  delete from public.inventory_movements m where m.birth_id = v_id;
  delete from public.genealogy_resolution_queue q where q.birth_id = v_id;
  if v_birth.child_animal_id is not null then
    delete from public.animal_events e
    where e.animal_id = v_birth.child_animal_id and e.user_id = v_uid;
    update public.animals a set deleted_at = now(), updated_at = now()
    where a.id = v_birth.child_animal_id and a.user_id = v_uid and a.deleted_at is null;
  end if;
  delete from public.animal_events e
  where e.user_id = v_uid and e.event_type = 'birth' and e.source_id = v_id::text;
  update public.births b set deleted_at = now() where b.id = v_id;

  -- The reproduction module's cycle of this birth, when that module is installed.
  if exists (select 1 from information_schema.columns c
             where c.table_schema = 'public' and c.table_name = 'reproduction_cycles'
               and c.column_name = 'birth_id')
     and exists (select 1 from information_schema.columns c
                 where c.table_schema = 'public' and c.table_name = 'reproduction_cycles'
                   and c.column_name = 'deleted_at') then
    execute 'update public.reproduction_cycles set deleted_at = now()
             where birth_id = $1 and deleted_at is null'
      using v_id;
  end if;

  return jsonb_build_object('deleted', true, 'birth_id', v_id,
                            'child_animal_id', v_birth.child_animal_id);
end
$$;

revoke all on function public.delete_animal_cascade(text) from public, anon;
grant execute on function public.delete_animal_cascade(text) to authenticated, service_role;
