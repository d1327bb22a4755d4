-- Removes the caller's farms whose 30 days in the trash have run out.
-- Removes farms whose 30 days in the trash have run out: the caller's when a user calls (the
-- trash calls do, on the way), everyone's when the server's own clock calls without a user.
create or replace function public.purge_expired_haciendas() returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_farm record;
  v_purged integer := 0;
begin
  for v_farm in
    select id from public.haciendas
    where (v_uid is null or user_id = v_uid) and deleted_at < now() - interval '30 days'
    for update
  loop
    perform public.delete_hacienda_rows(v_farm.id);
    v_purged := v_purged + 1;
  end loop;
  return v_purged;
end
$$;

revoke all on function public.purge_expired_haciendas() from public, anon, authenticated;
grant execute on function public.purge_expired_haciendas() to service_role;
