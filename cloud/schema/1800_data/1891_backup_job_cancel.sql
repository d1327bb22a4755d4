-- Drops a job of the caller and its staged rows, unless it is being applied (that one ends with
-- its own request).
create or replace function public.backup_job_cancel(p_job uuid) returns void
language plpgsql security invoker set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  delete from public.backup_jobs j
  where j.id = (select k.id from public.backup_jobs k
                where k.id = p_job and k.user_id = auth.uid() and k.state = 'uploading'
                for update skip locked);
end
$$;

revoke all on function public.backup_job_cancel(uuid) from public, anon;
grant execute on function public.backup_job_cancel(uuid) to authenticated, service_role;
