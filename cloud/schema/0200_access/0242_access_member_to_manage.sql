-- A member row the caller may change, locked: one of an account the caller manages, never the
-- owner's, never one holding the role "Owner", never the caller's own.
create or replace function public.access_member_to_manage(p_member_id uuid) returns public.account_members
language plpgsql security definer set search_path = ''
as $$
declare
  v_member public.account_members;
begin
  select * into v_member from public.account_members where id = p_member_id for update;
  if not found
     or not public.access_can_manage(v_member.account_id)
     or v_member.id in (select public.access_my_member_ids())
     or exists (select 1 from public.accounts a
                where a.id = v_member.account_id and a.owner_user_id = v_member.user_id)
     or exists (select 1 from public.roles r
                where r.id = v_member.role_id and r.name = 'Owner' and r.is_system) then
    raise exception 'No tienes permisos para gestionar el equipo.' using errcode = '42501';
  end if;
  return v_member;
end
$$;

revoke all on function public.access_member_to_manage(uuid) from public, anon, authenticated;
