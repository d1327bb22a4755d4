-- Whether the caller may change the account's team and roles: its owner, or an active member
-- whose role grants settings.manage_users; never from a paired device.
-- A paired device is refused with its own reason, not counted as the owner.
create or replace function public.access_can_manage(p_account_id uuid) returns boolean
language plpgsql stable security definer set search_path = ''
as $$
begin
  perform public.refuse_device_session();
  return exists (select 1 from public.accounts a
                 where a.id = p_account_id and a.owner_user_id = auth.uid())
      or exists (
        select 1
        from public.account_members m
        join public.role_permissions rp on rp.role_id = m.role_id
        join public.permissions p on p.id = rp.permission_id
        where m.account_id = p_account_id
          and m.id in (select public.access_my_member_ids())
          and m.status = 'active'
          and p.code = 'settings.manage_users');
end
$$;

revoke all on function public.access_can_manage(uuid) from public, anon;
grant execute on function public.access_can_manage(uuid) to authenticated, service_role;
