create or replace function public.access_member_account(p_member_id uuid) returns uuid
language sql stable security definer set search_path = ''
as $$
  select m.account_id from public.account_members m
  where m.id = p_member_id and m.account_id in (select public.access_readable_account_ids())
$$;

revoke all on function public.access_member_account(uuid) from public, anon;
grant execute on function public.access_member_account(uuid) to authenticated, service_role;
