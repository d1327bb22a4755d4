-- Restores a file's lists into the farm, one after the other in `backup_lists` order, and answers
-- per list how many rows were added, skipped and refused, beside the former counts of rows
-- written per group. The rows come from `p_payload`, or, for a job (`p_job`), from its staged
-- rows, each list from the member of the file that `p_sources` names for it.
create or replace function public.backup_restore_lists(p_farm uuid, p_over boolean, p_payload jsonb,
                                                      p_job uuid default null,
                                                      p_sources jsonb default null)
returns jsonb
language plpgsql security invoker set search_path = ''
as $$
declare
  v_lists jsonb := '{}'::jsonb;
  v_counts jsonb := '{}'::jsonb;
  v_one jsonb;
  l record;
begin
  create temporary table if not exists backup_stage (
    list text not null, tbl text not null, ord bigint not null, pos_text text not null,
    old_id text not null, rec jsonb not null, state text, new_id text, digest text,
    foreign_id boolean not null default false, made_id text, reason text,
    primary key (list, ord)
  ) on commit drop;
  -- Tables are joined to the stage by the ids rows took; the planner knows nothing of this
  -- table's size, and without the index a large list joined to it is scanned once per row.
  create index if not exists backup_stage_new_id on pg_temp.backup_stage (list, new_id);
  create temporary table if not exists backup_before (tbl text not null, id text not null) on commit drop;
  delete from pg_temp.backup_stage;
  delete from pg_temp.backup_before;
  perform public.backup_begin();
  insert into pg_temp.backup_before
  select 'weaning_events', w.id::text from public.weaning_events w where w.hacienda_id = p_farm;

  for l in select b.pos, b.list, b.tbl from public.backup_lists() b order by b.pos loop
    if p_job is null then
      perform public.backup_stage_list(p_payload, l.pos, p_farm);
    else
      perform public.backup_job_stage_list(p_job, l.pos, p_sources);
      perform public.backup_stage_list(null, l.pos, p_farm);
    end if;
    if has_table_privilege('authenticated', 'public.' || l.tbl, 'INSERT') then
      v_one := public.backup_write_list(l.pos, p_farm, p_over);
    else
      v_one := public.backup_write_list_as_owner(l.pos, p_farm, p_over);
    end if;
    v_lists := v_lists || jsonb_build_object(l.list, v_one);
  end loop;
  perform public.backup_link_later(p_farm);

  -- The former reply: rows written per group, as pages before this one read it.
  select jsonb_object_agg(k, coalesce((v_lists -> k ->> 'added')::integer, 0)
                             + coalesce((v_lists -> k ->> 'replaced')::integer, 0))
  into v_counts
  from unnest(array['sales', 'treatments', 'movements', 'births', 'personnel', 'payroll', 'buyers',
                    'activities', 'ceba_lotes', 'ceba_animals', 'ceba_weighings', 'ceba_sales',
                    'active_treatments']) k;
  return v_counts || jsonb_build_object('hacienda_id', p_farm::text, 'lists', v_lists);
end
$$;

revoke all on function public.backup_restore_lists(uuid, boolean, jsonb, uuid, jsonb) from public, anon;
grant execute on function public.backup_restore_lists(uuid, boolean, jsonb, uuid, jsonb) to authenticated, service_role;
