-- A profile of the caller's account, locked for the change; refused otherwise.
create or replace function public.profile_of_writer(p_profile_id uuid) returns public.local_profiles
language plpgsql security definer set search_path = ''
as $$
declare
  v_profile public.local_profiles;
begin
  select * into v_profile from public.local_profiles
  where id = p_profile_id and account_id = public.profile_writer_account()
  for update;
  if not found then
    raise exception 'profile_not_found' using errcode = '42501';
  end if;
  return v_profile;
end
$$;

revoke all on function public.profile_of_writer(uuid) from public, anon, authenticated;
