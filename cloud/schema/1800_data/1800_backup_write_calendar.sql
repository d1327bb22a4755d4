-- The calendar entries of a payload into a farm of the caller; answers how many were written.
create or replace function public.backup_write_calendar(p_payload jsonb, p_farm uuid, p_overwrite boolean)
returns integer
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_rec jsonb;
  v_pos bigint;
  v_id text;
  v_existing boolean;
  v_count integer := 0;
begin
  for v_rec, v_pos in
    select e.value, e.ordinality from jsonb_array_elements(public.backup_group(p_payload, 'calendar_entries'))
      with ordinality e
  loop
    select t.id, t.existing into v_id, v_existing
    from public.backup_take_id('calendar_entries', v_rec ->> 'id', p_farm) t;
    continue when v_existing and not p_overwrite;
    insert into public.calendar_entries (
      id, user_id, hacienda_id, entry_date, format, origin, related_entity_id, related_module,
      title, content, tasks, event_time, duration_minutes, color, pinned, rotation, status,
      locked, created_at, updated_at, archived_at)
    values (
      v_id::uuid, v_uid, p_farm, (v_rec ->> 'entry_date')::date,
      coalesce(v_rec ->> 'format', 'note'), coalesce(v_rec ->> 'origin', 'manual'),
      nullif(v_rec ->> 'related_entity_id', ''), nullif(v_rec ->> 'related_module', ''),
      coalesce(v_rec ->> 'title', ''), coalesce(v_rec ->> 'content', ''),
      case when jsonb_typeof(v_rec -> 'tasks') = 'array' then v_rec -> 'tasks' else '[]'::jsonb end,
      nullif(v_rec ->> 'event_time', '')::time, (v_rec ->> 'duration_minutes')::integer,
      coalesce(v_rec ->> 'color', 'yellow'), coalesce((v_rec ->> 'pinned')::boolean, false),
      coalesce((v_rec ->> 'rotation')::smallint, 0), coalesce(v_rec ->> 'status', 'pending'),
      coalesce((v_rec ->> 'locked')::boolean, false),
      coalesce(nullif(v_rec ->> 'created_at', '')::timestamptz, now()),
      coalesce(nullif(v_rec ->> 'updated_at', '')::timestamptz, now()),
      (v_rec ->> 'archived_at')::timestamptz)
    on conflict (id) do update set
      entry_date = excluded.entry_date, format = excluded.format, origin = excluded.origin,
      related_entity_id = excluded.related_entity_id, related_module = excluded.related_module,
      title = excluded.title, content = excluded.content, tasks = excluded.tasks,
      event_time = excluded.event_time, duration_minutes = excluded.duration_minutes,
      color = excluded.color, pinned = excluded.pinned, rotation = excluded.rotation,
      status = excluded.status, locked = excluded.locked, archived_at = excluded.archived_at,
      updated_at = excluded.updated_at;
    v_count := v_count + 1;
  end loop;
  return v_count;
end
$$;

revoke all on function public.backup_write_calendar(jsonb, uuid, boolean) from public, anon;
grant execute on function public.backup_write_calendar(jsonb, uuid, boolean) to authenticated, service_role;
