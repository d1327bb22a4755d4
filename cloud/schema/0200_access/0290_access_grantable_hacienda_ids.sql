-- The account's live farms the caller may grant to a member: all of them for the owner, else
-- those of the caller's own active membership in the account.
create or replace function public.access_grantable_hacienda_ids(p_account_id uuid) returns setof uuid
language sql stable security definer set search_path = ''
as $$
  select h.id
  from public.haciendas h
  join public.accounts a on a.owner_user_id = h.user_id and a.id = p_account_id
  where h.deleted_at is null
    and (a.owner_user_id = auth.uid()
         or h.id in (select x.hacienda_id
                     from public.member_hacienda_access x
                     join public.account_members m on m.id = x.member_id
                     where m.account_id = p_account_id and m.status = 'active'
                       and m.id in (select public.access_my_member_ids())))
$$;

revoke all on function public.access_grantable_hacienda_ids(uuid) from public, anon;
grant execute on function public.access_grantable_hacienda_ids(uuid) to authenticated, service_role;
