-- Merges a duplicate record into the one kept: everything that points to the duplicate
-- (events, identifiers, offspring, other modules' rows) is moved, and the duplicate is
-- marked merged and deleted.
-- Births and death records point at animals but the page may only read them, so a merge must
-- move them as the tables' owner. Both animals are checked to be the caller's before anything
-- moves, and only rows of the caller's own animal are touched.
-- Animals without a farm belong to no local profile, so a paired device's session
-- cannot merge them; the owner's own session still can, as the farm row rule says.
create or replace function public.merge_animals(p_keep uuid, p_merge uuid) returns jsonb
language plpgsql security definer set search_path = ''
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
  where id = p_keep and user_id = v_uid and deleted_at is null
    and ((hacienda_id is null and auth.device_id() is null)
         or hacienda_id in (select public.owned_hacienda_ids()));
  if not found then
    raise exception 'Animal no encontrado' using errcode = '42501';
  end if;
  select * into v_merge from public.animals
  where id = p_merge and user_id = v_uid and deleted_at is null
    and ((hacienda_id is null and auth.device_id() is null)
         or hacienda_id in (select public.owned_hacienda_ids()));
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

revoke all on function public.merge_animals(uuid, uuid) from public, anon;
grant execute on function public.merge_animals(uuid, uuid) to authenticated, service_role;
