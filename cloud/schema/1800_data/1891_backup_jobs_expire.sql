-- The server's clock job: removes jobs (and their staged rows) whose client has given no sign of
-- life for a quarter of an hour, of any account; a job being applied is passed over.
create or replace function public.backup_jobs_expire() returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_n integer;
begin
  delete from public.backup_jobs j
  where j.id in (select k.id from public.backup_jobs k
                 where k.touched_at < now() - interval '15 minutes'
                 for update skip locked);
  get diagnostics v_n = row_count;
  return v_n;
end
$$;

revoke all on function public.backup_jobs_expire() from public, anon, authenticated;
grant execute on function public.backup_jobs_expire() to service_role;
