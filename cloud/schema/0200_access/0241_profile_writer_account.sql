-- The account whose profiles the caller writes: its own, and never from a paired device.
-- A paired device is refused with its own reason.
create or replace function public.profile_writer_account() returns uuid
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_account uuid := public.profile_account_of_caller();
begin
  perform public.refuse_device_session();
  if auth.uid() is null then
    raise exception 'not_authorized' using errcode = '42501';
  end if;
  if v_account is null then
    raise exception 'no_account' using errcode = '42501';
  end if;
  return v_account;
end
$$;

revoke all on function public.profile_writer_account() from public, anon, authenticated;
