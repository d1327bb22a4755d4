create or replace function public.profile_check_role(p_account uuid, p_role_id uuid) returns void
language plpgsql stable security definer set search_path = ''
as $$
begin
  if p_role_id is null or public.access_role_account(p_role_id) is distinct from p_account
     or public.access_role_is_owner(p_role_id) then
    raise exception 'invalid_role' using errcode = '22023';
  end if;
end
$$;

revoke all on function public.profile_check_role(uuid, uuid) from public, anon, authenticated;
