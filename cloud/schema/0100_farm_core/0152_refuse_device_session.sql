-- Refuses a paired device's session. Every check that only an account's owner may pass calls it
-- first, so a device (whose auth.uid() is the owner's) is turned away with one clear reason.
create or replace function public.refuse_device_session() returns void
language plpgsql stable set search_path = ''
as $$
begin
  if auth.device_id() is not null then
    raise exception 'Los dispositivos vinculados no pueden administrar la cuenta.'
      using errcode = '42501';
  end if;
end
$$;

revoke all on function public.refuse_device_session() from public, anon;
grant execute on function public.refuse_device_session() to authenticated, service_role;
