-- The team's members: an invitation becomes an active member at that user's first sign-in, and
-- a member's role, status and removal change through functions that say so when the caller may
-- not, rather than answering a success that changed nothing. Removal takes the member's farm
-- access with it in one transaction.

-- At each new session, invitations to the user's proven address bind to the user.
create function public.access_bind_invitations() returns trigger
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

create trigger sessions_bind_invitations after insert on auth.sessions
  for each row execute function public.access_bind_invitations();

-- A member row the caller may change, locked: one of an account the caller manages, never the
-- owner's, never one holding the role "Owner", never the caller's own.
create function public.access_member_to_manage(p_member_id uuid) returns public.account_members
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

create function public.set_team_member_role(p_member_id uuid, p_role_id uuid) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_member public.account_members := public.access_member_to_manage(p_member_id);
begin
  if not exists (select 1 from public.roles r
                 where r.id = p_role_id and r.account_id = v_member.account_id
                   and not (r.name = 'Owner' and r.is_system)) then
    raise exception 'No tienes permisos para gestionar el equipo.' using errcode = '42501';
  end if;
  update public.account_members set role_id = p_role_id where id = v_member.id;
end
$$;

create function public.set_team_member_status(p_member_id uuid, p_status text) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_member public.account_members := public.access_member_to_manage(p_member_id);
begin
  if p_status is null or p_status not in ('active', 'suspended') then
    raise exception 'Estado de miembro no válido.' using errcode = '22023';
  end if;
  update public.account_members set status = p_status where id = v_member.id;
end
$$;

create function public.remove_team_member(p_member_id uuid) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_member public.account_members := public.access_member_to_manage(p_member_id);
begin
  delete from public.member_hacienda_access where member_id = v_member.id;
  delete from public.account_members where id = v_member.id;
end
$$;

revoke all on function public.access_bind_invitations(), public.access_member_to_manage(uuid)
  from public, anon, authenticated;
revoke all on function public.set_team_member_role(uuid, uuid), public.set_team_member_status(uuid, text),
  public.remove_team_member(uuid) from public, anon;
grant execute on function public.set_team_member_role(uuid, uuid), public.set_team_member_status(uuid, text),
  public.remove_team_member(uuid) to authenticated, service_role;
