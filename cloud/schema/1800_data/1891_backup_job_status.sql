-- A job's state for its page while it waits: 'uploading', 'applying' (its apply holds it),
-- 'applied', or 'gone'. Looking counts as a sign of life of the client.
create or replace function public.backup_job_status(p_job uuid) returns text
language plpgsql security invoker set search_path = ''
as $$
declare
  v_state text;
  v_free uuid;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  select j.state into v_state from public.backup_jobs j where j.id = p_job and j.user_id = auth.uid();
  if v_state is null then
    return 'gone';
  end if;
  select k.id into v_free from public.backup_jobs k where k.id = p_job for no key update skip locked;
  if v_free is null then
    return 'applying';
  end if;
  update public.backup_jobs j set touched_at = now() where j.id = v_free;
  return v_state;
end
$$;

revoke all on function public.backup_job_status(uuid) from public, anon;
grant execute on function public.backup_job_status(uuid) to authenticated, service_role;
