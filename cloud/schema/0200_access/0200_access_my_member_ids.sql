-- The caller's member rows: by user id, or by an invitation to the caller's e-mail.
create or replace function public.access_my_member_ids() returns setof uuid
language sql stable security definer set search_path = ''
as $$
  select m.id from public.account_members m
  where m.user_id = auth.uid()
     or (m.user_id is null and lower(m.invited_email) = lower(auth.proven_email()))
$$;

revoke all on function public.access_my_member_ids() from public, anon;
grant execute on function public.access_my_member_ids() to authenticated, service_role;
