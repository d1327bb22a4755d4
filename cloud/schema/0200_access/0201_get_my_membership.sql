-- The caller's own member row, the owner's first.
create or replace function public.get_my_membership()
returns table (member_id uuid, account_id uuid, is_owner boolean, role_id uuid, role_name text,
               role_color text, status text)
language sql stable security definer set search_path = ''
as $$
  select m.id, m.account_id, a.owner_user_id = auth.uid(), m.role_id, r.name, r.color, m.status
  from public.account_members m
  join public.accounts a on a.id = m.account_id
  join public.roles r on r.id = m.role_id
  where m.id in (select public.access_my_member_ids())
  order by (a.owner_user_id = auth.uid()) desc, m.joined_at
$$;

revoke all on function public.get_my_membership() from public, anon;
grant execute on function public.get_my_membership() to authenticated, service_role;
