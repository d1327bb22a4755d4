-- Applies a job's staged rows to the caller's farm in one transaction, through the same routine
-- as `import_backup_bundle`, and answers the same per-list outcome. `p_lists` names, per backup
-- list, the member of the file it is taken from and how many rows the page staged for it: a job
-- that did not arrive whole is refused, and nothing is written. Applied, the staged rows go.
--
-- It runs on the gateway's own lane for long jobs (`corralix.lane`), apart from the connections
-- every other request shares, and under a longer time limit; the gateway cancels it when its
-- client leaves. Cut off at any point, it leaves the farm as it was.
create or replace function public.backup_job_apply(p_job uuid, p_lists jsonb,
                                                   overwrite_existing boolean default false)
returns jsonb
language plpgsql security invoker set search_path = ''
set statement_timeout = '3600s'
set corralix.lane = 'jobs'
as $$
declare
  v_state text;
  v_farm uuid;
  v_sources jsonb := '{}'::jsonb;
  v_reply jsonb;
  v_bad record;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  -- The job is held until the end: its chunks, another apply and its clean-up wait.
  select j.state into v_state from public.backup_jobs j
  where j.id = p_job and j.user_id = auth.uid() for update;
  if v_state is null then
    raise exception 'La importación ya no está en el servidor (se canceló o pasó demasiado tiempo sin noticias). Vuelve a importar el archivo.'
      using errcode = 'P0001';
  end if;
  if v_state <> 'uploading' then
    raise exception 'Esta importación ya se aplicó.' using errcode = 'P0001';
  end if;
  if p_lists is null or jsonb_typeof(p_lists) <> 'object' then
    raise exception 'Lista de partes no válida' using errcode = '22023';
  end if;
  select coalesce(jsonb_object_agg(e.key, e.value ->> 'from'), '{}'::jsonb) into v_sources
  from jsonb_each(p_lists) e where jsonb_typeof(e.value) = 'object';

  -- Every list must hold exactly the rows the page sent for it.
  select l.list, coalesce((p_lists -> l.list ->> 'rows')::bigint, 0) as expected,
         (select count(*) from public.backup_job_rows r
          where r.job_id = p_job and r.list = l.list and r.src = v_sources ->> l.list) as staged
  into v_bad
  from public.backup_lists() l
  where l.parent_list is null
    and coalesce((p_lists -> l.list ->> 'rows')::bigint, 0)
        <> (select count(*) from public.backup_job_rows r
            where r.job_id = p_job and r.list = l.list and r.src = v_sources ->> l.list)
  limit 1;
  if v_bad.list is not null then
    raise exception 'El respaldo no llegó completo al servidor (lista «%»: % de % registros). Vuelve a importar el archivo; no se importó nada.',
      v_bad.list, v_bad.staged, v_bad.expected using errcode = 'P0001';
  end if;

  v_farm := public.backup_target_farm();
  if v_farm is null then
    raise exception 'No tienes una hacienda donde importar el respaldo. Crea una hacienda y vuelve a intentar.'
      using errcode = 'P0001';
  end if;
  v_reply := public.backup_restore_lists(v_farm, coalesce(overwrite_existing, false), null, p_job, v_sources);
  delete from public.backup_job_rows r where r.job_id = p_job;
  update public.backup_jobs j set state = 'applied', touched_at = now() where j.id = p_job;
  return v_reply;
end
$$;

revoke all on function public.backup_job_apply(uuid, jsonb, boolean) from public, anon;
grant execute on function public.backup_job_apply(uuid, jsonb, boolean) to authenticated, service_role;
