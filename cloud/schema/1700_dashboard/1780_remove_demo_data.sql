-- Removing the example data, whenever any of it is left. The page keeps the ids of every row
-- the example wrote, per list; these functions take that record.
--   demo_data_status: how many of the recorded rows are still there, and the server's clock, which
--   the page stores when an insertion ends: rows changed after it are the user's.
--   remove_demo_data: deletes, in one transaction, the recorded rows that are still the
--   example's own. A row stays when the user changed it after the example was written, or when a
--   row the user made (or one that stays) points at it: a demo animal the user has weighed, sold
--   or recorded a birth for stays, and so does the birth of a calf that stays. The animals that
--   stay are named in the answer. Rows the example itself made along the way (events, ledger
--   lines of births) go with their rows.
-- Both run with the caller's row rules; births, which the page may only read, go through
-- delete_demo_births.

create or replace function public.remove_demo_data(p_ids jsonb, p_written_at timestamptz default null)
returns jsonb
language plpgsql set search_path = ''
as $$
declare
  v_bound timestamptz;
  v_changed boolean;
  v_rounds integer := 0;
  v_count integer;
  v_removed jsonb := '{}'::jsonb;
  v_kept jsonb;
  v_ids text[];
  fk record;
  r record;
begin
  perform public.demo_collect_rows(p_ids);
  -- Records written before the clock was kept: the example's last write bounds its own changes.
  v_bound := coalesce(p_written_at,
                      (select max(d.created_at) from pg_temp.demo_rows d) + interval '5 seconds');

  update pg_temp.demo_rows d set kept = true where d.updated_at > v_bound;

  loop
    v_changed := false;
    -- Every single-column reference into a recorded table: the referenced row stays when the
    -- referring row is the user's (made or changed after the example) or itself stays.
    for fk in
      select c.conrelid::regclass as child, ca.attname as col, c.confrelid::regclass as parent,
             exists (select 1 from pg_catalog.pg_attribute a where a.attrelid = c.conrelid
                     and a.attname = 'created_at' and not a.attisdropped) as has_created,
             exists (select 1 from pg_catalog.pg_attribute a where a.attrelid = c.conrelid
                     and a.attname = 'updated_at' and not a.attisdropped) as has_updated
      from pg_catalog.pg_constraint c
      join pg_catalog.pg_attribute ca on ca.attrelid = c.conrelid and ca.attnum = c.conkey[1]
      where c.contype = 'f' and cardinality(c.conkey) = 1
        and c.confrelid in (select t.tbl from public.demo_record_tables() t)
    loop
      execute format(
        'update pg_temp.demo_rows d set kept = true
         where not d.kept and d.tbl = $1
           and exists (select 1 from %1$s c
                       where c.%2$I::text = d.id
                         and (exists (select 1 from pg_temp.demo_rows k
                                      where k.tbl = $2 and k.id = c.id::text and k.kept)
                              or (not exists (select 1 from pg_temp.demo_rows k
                                              where k.tbl = $2 and k.id = c.id::text)
                                  and %3$s)))',
        fk.child, fk.col,
        case when fk.has_created and fk.has_updated
               then 'greatest(c.created_at, c.updated_at) > $3'
             when fk.has_created then 'c.created_at > $3'
             else 'true' end)
        using fk.parent, fk.child, v_bound;
      get diagnostics v_count = row_count;
      v_changed := v_changed or v_count > 0;
    end loop;
    -- A calf that stays keeps the record of its birth.
    update pg_temp.demo_rows d set kept = true
    where not d.kept and d.list = 'births'
      and exists (select 1 from public.births b join pg_temp.demo_rows k
                    on k.list = 'animals' and k.id = b.child_animal_id::text and k.kept
                  where b.id::text = d.id);
    get diagnostics v_count = row_count;
    v_changed := v_changed or v_count > 0;
    v_rounds := v_rounds + 1;
    exit when not v_changed or v_rounds > 20;
  end loop;

  for r in select * from public.demo_record_tables() loop
    select coalesce(array_agg(d.id), '{}') into v_ids
    from pg_temp.demo_rows d where d.list = r.list and not d.kept;
    if cardinality(v_ids) = 0 then
      v_count := 0;
    elsif r.list = 'births' then
      v_count := public.delete_demo_births(v_ids::uuid[]);
    else
      execute format('delete from %s t where t.id::text = any ($1) and t.user_id = $2', r.tbl)
        using v_ids, auth.uid();
      get diagnostics v_count = row_count;
    end if;
    v_removed := v_removed || jsonb_build_object(r.list, v_count);
  end loop;

  select coalesce(jsonb_agg(jsonb_build_object('id', a.id, 'code', a.code,
                                               'display_name', a.display_name) order by a.code),
                  '[]'::jsonb)
    into v_kept
  from public.animals a
  join pg_temp.demo_rows d on d.list = 'animals' and d.id = a.id::text and d.kept;

  return jsonb_build_object(
    'removed', v_removed,
    'kept_animals', v_kept,
    'kept_rows', (select count(*) from pg_temp.demo_rows d where d.kept));
end
$$;

revoke all on function public.remove_demo_data(jsonb, timestamptz) from public, anon;
grant execute on function public.remove_demo_data(jsonb, timestamptz) to authenticated, service_role;
