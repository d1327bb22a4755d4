-- Puts one list of a job's staged rows into the restore's stage, as `backup_stage_list` would
-- from a payload: the same places, ids and parent links, read from the table instead of a
-- document held in memory. A list embedded in another is read from its parents' staged rows.
create or replace function public.backup_job_stage_list(p_job uuid, p_pos integer, p_sources jsonb)
returns void
language plpgsql security invoker set search_path = ''
as $$
declare
  l record;
begin
  select * into l from public.backup_lists() b where b.pos = p_pos;
  if l.parent_list is null then
    insert into pg_temp.backup_stage (list, tbl, ord, pos_text, old_id, rec)
    select l.list, l.tbl, r.ord, r.ord::text,
           coalesce(nullif(r.rec ->> 'id', ''), '#' || l.list || ':' || r.ord),
           case when jsonb_typeof(r.rec) = 'object' then r.rec - 'id' else '{}'::jsonb end
    from public.backup_job_rows r
    where r.job_id = p_job and r.user_id = auth.uid() and r.list = l.list
      and r.src = p_sources ->> l.list;
  else
    insert into pg_temp.backup_stage (list, tbl, ord, pos_text, old_id, rec)
    select l.list, l.tbl, p.ord * 100000 + c.n, p.ord || '.' || c.n,
           coalesce(nullif(c.value ->> 'id', ''), '#' || l.list || ':' || p.ord || '.' || c.n),
           case when jsonb_typeof(c.value) = 'object' then c.value - 'id' else '{}'::jsonb end
             || jsonb_build_object(l.parent_column,
                  coalesce(nullif(p.rec ->> 'id', ''), '#' || l.parent_list || ':' || p.ord))
    from public.backup_job_rows p,
         jsonb_array_elements(public.backup_children(p.rec, l.parent_key)) with ordinality c(value, n)
    where p.job_id = p_job and p.user_id = auth.uid() and p.list = l.parent_list
      and p.src = p_sources ->> l.parent_list;
  end if;
end
$$;

revoke all on function public.backup_job_stage_list(uuid, integer, jsonb) from public, anon;
grant execute on function public.backup_job_stage_list(uuid, integer, jsonb) to authenticated, service_role;
