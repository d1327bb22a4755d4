-- An invitation binds to a user only through a proven address (see auth.proven_email), never
-- through the address a token claims; and the helpers below answer only for the caller's own
-- accounts.

create or replace function public.access_my_member_ids() returns setof uuid
language sql stable security definer set search_path = ''
as $$
  select m.id from public.account_members m
  where m.user_id = auth.uid()
     or (m.user_id is null and lower(m.invited_email) = lower(auth.proven_email()))
$$;

create or replace function public.access_role_is_owner(p_role_id uuid) returns boolean
language sql stable security definer set search_path = ''
as $$
  select exists (
    select 1 from public.roles r
    where r.id = p_role_id and r.name = 'Owner' and r.is_system
      and r.account_id in (select public.access_readable_account_ids()))
$$;

create or replace function public.access_role_account(p_role_id uuid) returns uuid
language sql stable security definer set search_path = ''
as $$
  select r.account_id from public.roles r
  where r.id = p_role_id and r.account_id in (select public.access_readable_account_ids())
$$;

create or replace function public.access_member_account(p_member_id uuid) returns uuid
language sql stable security definer set search_path = ''
as $$
  select m.account_id from public.account_members m
  where m.id = p_member_id and m.account_id in (select public.access_readable_account_ids())
$$;
