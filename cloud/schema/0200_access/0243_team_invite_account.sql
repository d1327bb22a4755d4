-- The account whose team the caller manages, or a refusal; never for a paired device.
create or replace function public.team_invite_account() returns uuid
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_account uuid;
begin
  perform public.refuse_device_session();
  select m.account_id into v_account from public.get_my_membership() m limit 1;
  if v_account is null then
    select a.id into v_account from public.accounts a where a.owner_user_id = auth.uid();
  end if;
  if v_account is null or not public.access_can_manage(v_account) then
    raise exception 'No tienes permisos para gestionar el equipo.' using errcode = '42501';
  end if;
  return v_account;
end
$$;

revoke all on function public.team_invite_account() from public, anon, authenticated;
grant execute on function public.team_invite_account() to service_role;
