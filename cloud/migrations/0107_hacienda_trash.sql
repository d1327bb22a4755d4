-- The farm trash: a deleted farm and its rows are marked with one deletion time, hidden by the
-- row rules (owned_hacienda_ids leaves out farms in the trash), restorable for 30 days, then
-- removed for good.

-- Tables of farm rows: every public table whose rows carry user_id and hacienda_id, the farms
-- themselves aside (grants such as member farm access go with the farm by their foreign key).
create function public.hacienda_row_tables()
returns table (table_name text, has_deleted_at boolean)
language sql stable security definer set search_path = ''
as $$
  select c.relname::text,
         exists (select 1 from pg_catalog.pg_attribute d
                 where d.attrelid = c.oid and d.attname = 'deleted_at' and not d.attisdropped)
  from pg_catalog.pg_class c
  join pg_catalog.pg_namespace n on n.oid = c.relnamespace
  join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attname = 'hacienda_id' and not a.attisdropped
  where n.nspname = 'public' and c.relkind in ('r', 'p') and c.relname <> 'haciendas'
    and exists (select 1 from pg_catalog.pg_attribute u
                where u.attrelid = c.oid and u.attname = 'user_id' and not u.attisdropped)
  order by c.relname
$$;

-- The caller's farm, locked; refused when it is not theirs.
create function public.hacienda_of_caller(p_hacienda_id uuid) returns public.haciendas
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm public.haciendas;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  select * into v_farm from public.haciendas
  where id = p_hacienda_id and user_id = auth.uid()
  for update;
  if not found then
    raise exception 'La hacienda no existe' using errcode = '42501';
  end if;
  return v_farm;
end
$$;

-- Counts per table of a farm's rows that are not already deleted on their own.
create function public.hacienda_row_counts(p_hacienda_id uuid, p_deleted_at timestamptz)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_table record;
  v_count bigint;
  v_counts jsonb := '{}'::jsonb;
begin
  for v_table in select * from public.hacienda_row_tables() loop
    if v_table.has_deleted_at then
      execute format('select count(*) from public.%I where hacienda_id = $1 and deleted_at is not distinct from $2',
                     v_table.table_name)
        into v_count using p_hacienda_id, p_deleted_at;
    else
      execute format('select count(*) from public.%I where hacienda_id = $1', v_table.table_name)
        into v_count using p_hacienda_id;
    end if;
    if v_count > 0 then
      v_counts := v_counts || jsonb_build_object(v_table.table_name, v_count);
    end if;
  end loop;
  return v_counts;
end
$$;

-- Deletes every row of a farm, table by table; a table whose rows other rows still point to
-- waits for a later pass.
create function public.delete_hacienda_rows(p_hacienda_id uuid) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_table record;
  v_count bigint;
  v_progress boolean;
  v_blocked boolean;
begin
  loop
    v_progress := false;
    v_blocked := false;
    for v_table in select * from public.hacienda_row_tables() loop
      begin
        execute format('delete from public.%I where hacienda_id = $1', v_table.table_name)
          using p_hacienda_id;
        get diagnostics v_count = row_count;
        v_progress := v_progress or v_count > 0;
      exception when foreign_key_violation then
        v_blocked := true;
      end;
    end loop;
    exit when not v_blocked;
    if not v_progress then
      raise exception 'No se pudieron borrar todos los datos de la hacienda' using errcode = '23503';
    end if;
  end loop;
  delete from public.haciendas where id = p_hacienda_id;
end
$$;

-- Removes the caller's farms whose 30 days in the trash have run out.
create function public.purge_expired_haciendas() returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm record;
  v_purged integer := 0;
begin
  for v_farm in
    select id from public.haciendas
    where user_id = auth.uid() and deleted_at < now() - interval '30 days'
    for update
  loop
    perform public.delete_hacienda_rows(v_farm.id);
    v_purged := v_purged + 1;
  end loop;
  return v_purged;
end
$$;

create function public.hacienda_delete_preview(p_hacienda_id uuid) returns jsonb
language plpgsql security definer set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if not exists (select 1 from public.haciendas
                 where id = p_hacienda_id and user_id = auth.uid() and deleted_at is null) then
    raise exception 'La hacienda no existe' using errcode = '42501';
  end if;
  return public.hacienda_row_counts(p_hacienda_id, null);
end
$$;

create function public.delete_hacienda_cascade(p_hacienda_id uuid) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm public.haciendas := public.hacienda_of_caller(p_hacienda_id);
  v_now timestamptz := now();
  v_table record;
  v_counts jsonb;
begin
  if v_farm.deleted_at is not null then
    -- Already in the trash: a repeated call changes nothing.
    return jsonb_build_object('success', true, 'hacienda_id', p_hacienda_id,
                              'deleted_at', v_farm.deleted_at, 'rows', '{}'::jsonb);
  end if;
  if not exists (select 1 from public.haciendas
                 where user_id = v_farm.user_id and deleted_at is null and id <> p_hacienda_id) then
    raise exception 'Necesitas al menos una hacienda activa. Para eliminar esta, primero crea otra.'
      using errcode = '23514';
  end if;
  v_counts := public.hacienda_row_counts(p_hacienda_id, null);
  for v_table in select * from public.hacienda_row_tables() where has_deleted_at loop
    execute format('update public.%I set deleted_at = $2 where hacienda_id = $1 and deleted_at is null',
                   v_table.table_name)
      using p_hacienda_id, v_now;
  end loop;
  update public.haciendas set deleted_at = v_now, is_default = false, updated_at = v_now
  where id = p_hacienda_id;
  if v_farm.is_default then
    update public.haciendas set is_default = true
    where id = (select id from public.haciendas
                where user_id = v_farm.user_id and deleted_at is null
                order by created_at limit 1);
  end if;
  perform public.purge_expired_haciendas();
  return jsonb_build_object('success', true, 'hacienda_id', p_hacienda_id,
                            'deleted_at', v_now, 'rows', v_counts);
end
$$;

create function public.list_hacienda_trash()
returns table (hacienda_id uuid, nombre text, deleted_at timestamptz, row_count bigint,
               days_remaining integer)
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm record;
  v_counts jsonb;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  perform public.purge_expired_haciendas();
  for v_farm in
    select h.id, h.nombre, h.deleted_at from public.haciendas h
    where h.user_id = auth.uid() and h.deleted_at is not null
    order by h.deleted_at desc
  loop
    v_counts := public.hacienda_row_counts(v_farm.id, v_farm.deleted_at);
    hacienda_id := v_farm.id;
    nombre := v_farm.nombre;
    deleted_at := v_farm.deleted_at;
    row_count := coalesce((select sum(value::bigint) from jsonb_each_text(v_counts)), 0);
    days_remaining := 30 - (current_date - v_farm.deleted_at::date);
    return next;
  end loop;
end
$$;

create function public.restore_hacienda_cascade_v2(p_hacienda_id uuid) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm public.haciendas := public.hacienda_of_caller(p_hacienda_id);
  v_table record;
begin
  if v_farm.deleted_at is null then
    return jsonb_build_object('success', true, 'hacienda_id', p_hacienda_id);
  end if;
  -- Only the rows the deletion marked come back; rows deleted on their own stay deleted.
  for v_table in select * from public.hacienda_row_tables() where has_deleted_at loop
    execute format('update public.%I set deleted_at = null where hacienda_id = $1 and deleted_at = $2',
                   v_table.table_name)
      using p_hacienda_id, v_farm.deleted_at;
  end loop;
  update public.haciendas
  set deleted_at = null, updated_at = now(),
      is_default = not exists (select 1 from public.haciendas
                               where user_id = v_farm.user_id and is_default and deleted_at is null)
  where id = p_hacienda_id;
  return jsonb_build_object('success', true, 'hacienda_id', p_hacienda_id);
end
$$;

create function public.purge_hacienda_cascade(p_hacienda_id uuid) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm public.haciendas := public.hacienda_of_caller(p_hacienda_id);
  v_counts jsonb;
begin
  if v_farm.deleted_at is null then
    raise exception 'Sólo se borran definitivamente las haciendas de la papelera'
      using errcode = '23514';
  end if;
  v_counts := public.hacienda_row_counts(p_hacienda_id, v_farm.deleted_at);
  perform public.delete_hacienda_rows(p_hacienda_id);
  return jsonb_build_object('success', true, 'hacienda_id', p_hacienda_id, 'rows', v_counts);
end
$$;

revoke all on function public.hacienda_row_tables() from public, anon, authenticated;
revoke all on function public.hacienda_of_caller(uuid) from public, anon, authenticated;
revoke all on function public.hacienda_row_counts(uuid, timestamptz) from public, anon, authenticated;
revoke all on function public.purge_expired_haciendas() from public, anon, authenticated;
revoke all on function public.delete_hacienda_rows(uuid) from public, anon, authenticated;
revoke all on function public.hacienda_delete_preview(uuid) from public, anon;
revoke all on function public.delete_hacienda_cascade(uuid) from public, anon;
revoke all on function public.list_hacienda_trash() from public, anon;
revoke all on function public.restore_hacienda_cascade_v2(uuid) from public, anon;
revoke all on function public.purge_hacienda_cascade(uuid) from public, anon;
grant execute on function public.hacienda_delete_preview(uuid), public.delete_hacienda_cascade(uuid),
  public.list_hacienda_trash(), public.restore_hacienda_cascade_v2(uuid),
  public.purge_hacienda_cascade(uuid)
  to authenticated, service_role;
