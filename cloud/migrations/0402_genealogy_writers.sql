-- The genealogy writers: linking or discarding a queued parent reference, the re-sync of the
-- caller's births and deaths. Each runs as its owner in one transaction and checks every id it
-- is given against the caller.

-- Opens the postpartum cycle of a birth whose mother was just linked, when the reproduction
-- functions are installed; answers the failure's text instead of failing the link.
create function public.genealogy_open_cycle(p_birth_id uuid) returns text
language plpgsql security definer set search_path = ''
as $$
begin
  if to_regproc('public.reproduction_upsert_cycle_for_birth') is null then
    return null;
  end if;
  begin
    execute 'select public.reproduction_upsert_cycle_for_birth(p_birth_id => $1)' using p_birth_id;
  exception when others then
    return sqlerrm;
  end;
  return null;
end
$$;

-- Links an animal as the birth's mother or father: the birth and its calf point at it.
create function public.genealogy_link_parent(
  p_birth public.births, p_relation text, p_animal_id uuid
) returns void
language plpgsql security definer set search_path = ''
as $$
begin
  if p_relation = 'mother' then
    update public.births b set mother_animal_id = p_animal_id
    where b.id = p_birth.id and b.mother_animal_id is distinct from p_animal_id;
    update public.animals a set mother_animal_id = p_animal_id, updated_at = now()
    where a.id = p_birth.child_animal_id and a.mother_animal_id is distinct from p_animal_id;
  else
    update public.births b set father_animal_id = p_animal_id
    where b.id = p_birth.id and b.father_animal_id is distinct from p_animal_id;
    update public.animals a set father_animal_id = p_animal_id, updated_at = now()
    where a.id = p_birth.child_animal_id and a.father_animal_id is distinct from p_animal_id;
  end if;
end
$$;

-- Takes a pending reference out of the queue: an animal links it (as the birth's mother or
-- father and its calf's, or as the calf for "child"); null discards it.
create function public.genealogy_resolve_reference(p_queue_id uuid, p_animal_id uuid default null)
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
    and (q.hacienda_id is null or q.hacienda_id in (select public.owned_hacienda_ids()))
  for update;
  if not found then
    raise exception 'Referencia no encontrada.' using errcode = '42501';
  end if;
  if v_item.status <> 'pending' then
    raise exception 'Esta referencia ya no está pendiente.' using errcode = '55000';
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

-- Re-syncs the caller's births: references that now name exactly one animal are linked and
-- their queue rows closed, births without an expected weaning get one, and calves take their
-- birth's parents. Running it again finds nothing left to do.
create function public.genealogy_backfill_all() returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_item record;
  v_matches uuid[];
  v_linked integer := 0;
  v_weanings integer := 0;
  v_calves integer := 0;
  v_count integer;
begin
  for v_item in
    select q.id, q.relation_type, q.raw_reference, b as birth
    from public.genealogy_resolution_queue q
    join public.births b on b.id = q.birth_id and b.user_id = v_uid and b.deleted_at is null
    where q.user_id = v_uid and q.status = 'pending' and q.deleted_at is null
      and q.relation_type in ('mother', 'father')
      and b.hacienda_id in (select public.owned_hacienda_ids())
    order by q.created_at, q.id
    for update of q, b
  loop
    v_matches := public.birth_reference_matches(
      v_uid, (v_item.birth).hacienda_id, v_item.raw_reference,
      case v_item.relation_type when 'mother' then 'macho' else 'hembra' end,
      (v_item.birth).child_animal_id);
    if cardinality(v_matches) = 1 then
      perform public.genealogy_link_parent(v_item.birth, v_item.relation_type, v_matches[1]);
      if v_item.relation_type = 'mother' then
        perform public.genealogy_open_cycle((v_item.birth).id);
      end if;
      update public.genealogy_resolution_queue
      set status = 'resolved', resolved_animal_id = v_matches[1], resolved_at = now(),
          updated_at = now()
      where id = v_item.id;
      v_linked := v_linked + 1;
    end if;
  end loop;

  -- Births kept before expected weanings existed.
  if to_regclass('public.weaning_events') is not null then
    execute $q$
      insert into public.weaning_events as w
        (user_id, hacienda_id, birth_id, child_animal_id, mother_animal_id, child_code,
         mother_label, birth_date, expected_weaning_date, status, source)
      select b.user_id, coalesce(c.hacienda_id, b.hacienda_id), b.id, b.child_animal_id,
             b.mother_animal_id, coalesce(b.child_code, c.code, 'legacy-birth-' || b.id),
             coalesce(nullif(btrim(coalesce(b.mother_id, '')), ''), m.code), b.date,
             b.date + public.weaning_days_after_birth(),
             public.weaning_status_for(null, b.date + public.weaning_days_after_birth(),
                                       b.condition, c.status, public.farm_today()),
             'backfill'
      from public.births b
      left join public.animals c on c.id = b.child_animal_id
      left join public.animals m on m.id = b.mother_animal_id
      where b.user_id = $1 and b.deleted_at is null
        and b.hacienda_id in (select public.owned_hacienda_ids())
        and not exists (select 1 from public.weaning_events e where e.birth_id = b.id)
      on conflict (birth_id) do nothing
    $q$ using v_uid;
    get diagnostics v_weanings = row_count;
  end if;

  -- Calves follow the parents their birth names.
  update public.animals a
  set mother_animal_id = coalesce(b.mother_animal_id, a.mother_animal_id),
      father_animal_id = coalesce(b.father_animal_id, a.father_animal_id),
      updated_at = now()
  from public.births b
  where b.user_id = v_uid and b.deleted_at is null and a.id = b.child_animal_id
    and a.user_id = v_uid and a.deleted_at is null
    and b.hacienda_id in (select public.owned_hacienda_ids())
    and ((b.mother_animal_id is not null and b.mother_animal_id <> a.id
          and a.mother_animal_id is distinct from b.mother_animal_id)
         or (b.father_animal_id is not null and b.father_animal_id <> a.id
             and a.father_animal_id is distinct from b.father_animal_id));
  get diagnostics v_count = row_count;
  v_calves := v_count;

  return jsonb_build_object('linked_references', v_linked, 'weaning_events_created', v_weanings,
                            'calves_updated', v_calves);
end
$$;

-- The death of one active animal of the caller: the exit writes its status, its death record,
-- its "death" event and its "Muerte" movement; the calf's open weaning follows by trigger.
create function public.register_animal_death(
  p_animal_id uuid,
  p_date text,
  p_cause text default null,
  p_notes text default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_animal public.animals;
  v_cause text := coalesce(nullif(btrim(coalesce(p_cause, '')), ''), 'No especificada');
  v_notes text := nullif(btrim(coalesce(p_notes, '')), '');
  v_date date := public.inventory_parse_date(p_date, 'muerte');
begin
  select * into v_animal from public.animals a
  where a.id = p_animal_id and a.user_id = v_uid and a.deleted_at is null
    and a.hacienda_id in (select public.owned_hacienda_ids())
  for update;
  if not found then
    raise exception 'Animal no encontrado.' using errcode = '42501';
  end if;
  if v_animal.status <> 'activo' then
    raise exception 'Sólo se registra la muerte de un animal activo; este está "%".', v_animal.status
      using errcode = '55000';
  end if;
  if char_length(v_cause) > 200 then
    raise exception 'La causa no puede superar 200 caracteres.' using errcode = '22001';
  end if;
  if char_length(coalesce(v_notes, '')) > 5000 then
    raise exception 'Las observaciones no pueden superar 5000 caracteres.' using errcode = '22001';
  end if;
  perform public.exit_animals(array[v_animal.id], v_animal.hacienda_id, 'muerto', to_char(v_date, 'YYYY-MM-DD'),
                              jsonb_build_object('reason', v_cause, 'notes', v_notes));
  return jsonb_build_object('animal_id', v_animal.id, 'status', 'muerto');
end
$$;

revoke all on function public.genealogy_open_cycle(uuid),
  public.genealogy_link_parent(public.births, text, uuid)
  from public, anon, authenticated;
revoke all on function public.genealogy_resolve_reference(uuid, uuid),
  public.genealogy_backfill_all(), public.register_animal_death(uuid, text, text, text)
  from public, anon;
grant execute on function public.genealogy_resolve_reference(uuid, uuid),
  public.genealogy_backfill_all(), public.register_animal_death(uuid, text, text, text)
  to authenticated, service_role;
