-- Takes a pending reference out of the queue: an animal links it (as the birth's mother or
-- father and its calf's, or as the calf for "child"); null discards it.
-- A pending reference without a farm belongs to no local profile, so a paired
-- device's session cannot take it out of the queue; the owner's own session still can.
create or replace function public.genealogy_resolve_reference(p_queue_id uuid, p_animal_id uuid default null)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_item public.genealogy_resolution_queue;
  v_birth public.births;
  v_animal public.animals;
  v_warning text;
begin
  select * into v_item from public.genealogy_resolution_queue q
  where q.id = p_queue_id and q.user_id = v_uid and q.deleted_at is null
    and ((q.hacienda_id is null and auth.device_id() is null)
         or q.hacienda_id in (select public.owned_hacienda_ids()))
  for update;
  if not found then
    raise exception 'Referencia no encontrada.' using errcode = '42501';
  end if;
  if v_item.status <> 'pending' then
    raise exception 'Esta referencia ya no está pendiente.' using errcode = 'P0001';
  end if;

  if p_animal_id is null then
    update public.genealogy_resolution_queue
    set status = 'discarded', resolved_at = now(), updated_at = now()
    where id = v_item.id;
    return jsonb_build_object('status', 'discarded');
  end if;

  select * into v_birth from public.births b
  where b.id = v_item.birth_id and b.user_id = v_uid and b.deleted_at is null
    and b.hacienda_id in (select public.owned_hacienda_ids())
  for update;
  if not found then
    raise exception 'El nacimiento de esta referencia ya no está.' using errcode = '42501';
  end if;
  select * into v_animal from public.animals a
  where a.id = p_animal_id and a.user_id = v_uid and a.hacienda_id = v_birth.hacienda_id
    and a.deleted_at is null and a.merged_into is null
  for update;
  if not found then
    raise exception 'El animal indicado no pertenece a la finca del nacimiento.' using errcode = '42501';
  end if;

  if v_item.relation_type in ('mother', 'father') then
    if v_animal.id = v_birth.child_animal_id then
      raise exception 'La cría no puede ser su propio padre o madre.' using errcode = '22023';
    end if;
    if v_item.relation_type = 'mother' and v_animal.sex = 'macho' then
      raise exception 'La madre debe ser una hembra.' using errcode = '22023';
    end if;
    if v_item.relation_type = 'father' and v_animal.sex = 'hembra' then
      raise exception 'El padre debe ser un macho.' using errcode = '22023';
    end if;
    perform public.genealogy_link_parent(v_birth, v_item.relation_type, v_animal.id);
    if v_item.relation_type = 'mother' then
      v_warning := public.genealogy_open_cycle(v_birth.id);
    end if;
  else
    if v_birth.child_animal_id is not null and v_birth.child_animal_id <> v_animal.id then
      raise exception 'El nacimiento ya tiene una cría vinculada.' using errcode = '22023';
    end if;
    if v_animal.id in (v_birth.mother_animal_id, v_birth.father_animal_id) then
      raise exception 'La cría no puede ser su propio padre o madre.' using errcode = '22023';
    end if;
    update public.animals a
    set mother_animal_id = coalesce(v_birth.mother_animal_id, a.mother_animal_id),
        father_animal_id = coalesce(v_birth.father_animal_id, a.father_animal_id),
        birth_record_id = v_birth.id, updated_at = now()
    where a.id = v_animal.id;
    update public.births b set child_animal_id = v_animal.id, child_code = v_animal.code
    where b.id = v_birth.id;
  end if;

  update public.genealogy_resolution_queue
  set status = 'resolved', resolved_animal_id = v_animal.id, resolved_at = now(), updated_at = now()
  where id = v_item.id;
  return jsonb_build_object('status', 'resolved', 'animal_id', v_animal.id)
         || case when v_warning is null then '{}'::jsonb
                 else jsonb_build_object('warning', v_warning) end;
end
$$;

revoke all on function public.genealogy_resolve_reference(uuid, uuid) from public, anon;
grant execute on function public.genealogy_resolve_reference(uuid, uuid) to authenticated, service_role;
