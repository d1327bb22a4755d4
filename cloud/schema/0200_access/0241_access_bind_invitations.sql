-- At each new session, invitations to the user's proven address bind to the user.
create or replace function public.access_bind_invitations() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  update public.account_members m
  set user_id = new.user_id, status = 'active', joined_at = now()
  where m.user_id is null and m.status = 'invited'
    and lower(m.invited_email) = (select lower(u.email) from auth.users u
                                  where u.id = new.user_id and u.email_proven_at is not null)
    and not exists (select 1 from public.account_members o
                    where o.account_id = m.account_id and o.user_id = new.user_id);
  return null;
end
$$;

revoke all on function public.access_bind_invitations() from public, anon, authenticated;
