-- Accounts whose rows the caller may read: the one it owns and those it is a member of.
create or replace function public.access_readable_account_ids() returns setof uuid
language sql stable security definer set search_path = ''
as $$
  select a.id from public.accounts a where a.owner_user_id = auth.uid()
  union
  select m.account_id from public.account_members m
  where m.id in (select public.access_my_member_ids()) and m.status <> 'suspended'
$$;

revoke all on function public.access_readable_account_ids() from public, anon;
grant execute on function public.access_readable_account_ids() to authenticated, service_role;
