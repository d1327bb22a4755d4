-- Herd operations that must happen all at once.

-- Merges a duplicate record into the one kept: everything that points to the duplicate
-- (events, identifiers, offspring, other modules' rows) is moved, and the duplicate is
-- marked merged and deleted.
create function public.merge_animals(p_keep uuid, p_merge uuid) returns jsonb
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_keep public.animals;
  v_merge public.animals;
  v_ref record;
  v_count bigint;
  v_moved jsonb := '{}'::jsonb;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_keep is null or p_merge is null then
    raise exception 'Faltan los animales a fusionar' using errcode = '22023';
  end if;
  if p_keep = p_merge then
    raise exception 'No se puede fusionar un animal consigo mismo' using errcode = '22023';
  end if;
  -- Lock both in a fixed order so two merges of the same pair cannot interleave.
  perform 1 from public.animals
  where id in (p_keep, p_merge) and user_id = v_uid
  order by id for update;
  select * into v_keep from public.animals
  where id = p_keep and user_id = v_uid and deleted_at is null;
  if not found then
    raise exception 'Animal no encontrado' using errcode = '42501';
  end if;
  select * into v_merge from public.animals
  where id = p_merge and user_id = v_uid and deleted_at is null;
  if not found then
    raise exception 'Animal no encontrado' using errcode = '42501';
  end if;

  if v_keep.mother_animal_id = p_merge then
    update public.animals set mother_animal_id = null where id = p_keep;
  end if;
  if v_keep.father_animal_id = p_merge then
    update public.animals set father_animal_id = null where id = p_keep;
  end if;

  for v_ref in
    select c.conrelid::regclass as tbl, a.attname::text as col
    from pg_catalog.pg_constraint c
    join pg_catalog.pg_attribute a on a.attrelid = c.conrelid and a.attnum = c.conkey[1]
    where c.contype = 'f'
      and c.confrelid = 'public.animals'::regclass
      and array_length(c.conkey, 1) = 1
    order by 1, 2
  loop
    if v_ref.tbl = 'public.animals'::regclass then
      execute format('update public.animals set %I = $1 where %I = $2 and id <> $1',
                     v_ref.col, v_ref.col)
        using p_keep, p_merge;
    else
      execute format('update %s set %I = $1 where %I = $2', v_ref.tbl, v_ref.col, v_ref.col)
        using p_keep, p_merge;
    end if;
    get diagnostics v_count = row_count;
    if v_count > 0 then
      v_moved := v_moved || jsonb_build_object(v_ref.tbl::text || '.' || v_ref.col, v_count);
    end if;
  end loop;

  update public.animals
  set merged_into = p_keep, deleted_at = now(), updated_at = now()
  where id = p_merge;

  return jsonb_build_object('kept', p_keep, 'merged', p_merge, 'moved', v_moved);
end
$$;

-- Deletes a lot and clears it from its animals, both or neither.
create function public.delete_lote(p_lote_id uuid) returns integer
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_cleared integer;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  perform 1 from public.lotes where id = p_lote_id and user_id = v_uid for update;
  if not found then
    raise exception 'El lote no existe' using errcode = 'P0002';
  end if;
  update public.animals
  set current_lote_id = null, current_lote = null, updated_at = now()
  where current_lote_id = p_lote_id and user_id = v_uid;
  get diagnostics v_cleared = row_count;
  delete from public.lotes where id = p_lote_id and user_id = v_uid;
  return v_cleared;
end
$$;

-- Moves animals of one farm into one of its lots (or out of any lot) and records a
-- 'lote_change' event for each animal that changed lot. Animals already in the lot are
-- left alone, so a repeated call records nothing twice. Returns the number moved.
create function public.move_animals_to_lote(
  p_animal_ids uuid[], p_lote_id uuid, p_hacienda_id uuid default null
) returns integer
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_ids uuid[];
  v_found integer;
  v_name text;
  v_moved integer;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  select coalesce(array_agg(distinct x), '{}') into v_ids
  from unnest(coalesce(p_animal_ids, '{}')) as x where x is not null;
  if cardinality(v_ids) = 0 then
    return 0;
  end if;
  if cardinality(v_ids) > 50000 then
    raise exception 'Demasiados animales en una sola operación (máximo 50000)'
      using errcode = '54000';
  end if;
  if p_hacienda_id is not null
     and not exists (select 1 from public.haciendas
                     where id = p_hacienda_id and user_id = v_uid and deleted_at is null) then
    raise exception 'La hacienda indicada no existe' using errcode = '42501';
  end if;
  if p_lote_id is not null then
    select nombre into v_name from public.lotes
    where id = p_lote_id and user_id = v_uid and hacienda_id is not distinct from p_hacienda_id;
    if not found then
      raise exception 'El lote indicado ya no existe' using errcode = '23503';
    end if;
  end if;

  select count(*) into v_found from (
    select 1 from public.animals
    where id = any (v_ids) and user_id = v_uid and deleted_at is null
      and hacienda_id is not distinct from p_hacienda_id
    for update
  ) locked;
  if v_found <> cardinality(v_ids) then
    raise exception 'Uno o más animales no pertenecen a esta hacienda' using errcode = '42501';
  end if;

  with moved as (
    update public.animals
    set current_lote_id = p_lote_id, updated_at = now()
    where id = any (v_ids) and current_lote_id is distinct from p_lote_id
    returning id
  )
  insert into public.animal_events
    (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, payload)
  select v_uid, p_hacienda_id, moved.id, 'lote_change', current_date, 'inventory',
         jsonb_build_object('to_lote', v_name, 'bulk', true)
  from moved;
  get diagnostics v_moved = row_count;
  return v_moved;
end
$$;

revoke all on function public.merge_animals(uuid, uuid) from public, anon;
revoke all on function public.delete_lote(uuid) from public, anon;
revoke all on function public.move_animals_to_lote(uuid[], uuid, uuid) from public, anon;
grant execute on function public.merge_animals(uuid, uuid) to authenticated, service_role;
grant execute on function public.delete_lote(uuid) to authenticated, service_role;
grant execute on function public.move_animals_to_lote(uuid[], uuid, uuid)
  to authenticated, service_role;
