-- Stages one chunk of a job: `p_rows`, the normalised records of the file's member `p_from` that
-- go to the backup list `p_list`, the first of them at place `p_first`. A chunk sent again adds
-- nothing. Answers how many rows it added.
create or replace function public.backup_job_put(p_job uuid, p_list text, p_from text,
                                                 p_first bigint, p_rows jsonb)
returns integer
language plpgsql security invoker set search_path = ''
as $$
declare
  v_state text;
  v_n integer;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  -- Held until the chunk is in, so an apply of the job waits for it (and it for the apply).
  select j.state into v_state from public.backup_jobs j
  where j.id = p_job and j.user_id = auth.uid() for key share;
  if v_state is null then
    raise exception 'La importación ya no está en el servidor (se canceló o pasó demasiado tiempo sin noticias). Vuelve a importar el archivo.'
      using errcode = 'P0001';
  end if;
  if v_state <> 'uploading' then
    raise exception 'Esta importación ya se aplicó.' using errcode = 'P0001';
  end if;
  if p_list is null or p_list not in (select l.list from public.backup_lists() l where l.parent_list is null) then
    raise exception 'Lista no válida para un respaldo: %', p_list using errcode = '22023';
  end if;
  if p_from is null or p_from = '' or p_first is null or p_first < 1
     or p_rows is null or jsonb_typeof(p_rows) <> 'array' then
    raise exception 'Parte de respaldo no válida' using errcode = '22023';
  end if;
  insert into public.backup_job_rows (job_id, list, src, ord, rec)
  select p_job, p_list, p_from, p_first + e.n - 1, e.value
  from jsonb_array_elements(p_rows) with ordinality e(value, n)
  on conflict do nothing;
  get diagnostics v_n = row_count;
  -- A sign of life; passed over while another chunk of the job is giving its own.
  update public.backup_jobs j set touched_at = now()
  where j.id = (select k.id from public.backup_jobs k where k.id = p_job
                for no key update skip locked);
  return v_n;
end
$$;

revoke all on function public.backup_job_put(uuid, text, text, bigint, jsonb) from public, anon;
grant execute on function public.backup_job_put(uuid, text, text, bigint, jsonb) to authenticated, service_role;
