-- Starts a restore job of the caller's account and answers its id. An account restores one file
-- at a time: its finished jobs, and those whose client has gone quiet, are removed first (with
-- their staged rows); one still alive refuses the new one.
create or replace function public.backup_job_begin() returns uuid
language plpgsql security invoker set search_path = ''
as $$
declare
  v_id uuid;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  -- Two starts of one account at once take turns here.
  perform pg_advisory_xact_lock(hashtextextended('backup_job:' || auth.uid()::text, 0));
  -- A job being applied holds its row; it is passed over, and counts as alive.
  delete from public.backup_jobs j
  where j.id in (select k.id from public.backup_jobs k
                 where k.user_id = auth.uid()
                   and (k.state = 'applied' or k.touched_at < now() - interval '90 seconds')
                 for update skip locked);
  if exists (select 1 from public.backup_jobs j where j.user_id = auth.uid()) then
    raise exception 'Ya hay una importación de respaldo en curso en esta cuenta. Espera a que termine y vuelve a intentar (si se cerró la ventana que la hacía, espera un par de minutos).'
      using errcode = 'P0001';
  end if;
  insert into public.backup_jobs default values returning id into v_id;
  return v_id;
end
$$;

revoke all on function public.backup_job_begin() from public, anon;
grant execute on function public.backup_job_begin() to authenticated, service_role;
