-- The caller's farm, locked; refused when it is not theirs.
-- The farm trash is account administration, closed to paired devices.
create or replace function public.hacienda_of_caller(p_hacienda_id uuid) returns public.haciendas
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm public.haciendas;
begin
  perform public.refuse_device_session();
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  select * into v_farm from public.haciendas
  where id = p_hacienda_id and user_id = auth.uid()
  for update;
  if not found then
    raise exception 'La hacienda no existe' using errcode = '42501';
  end if;
  return v_farm;
end
$$;

revoke all on function public.hacienda_of_caller(uuid) from public, anon, authenticated;
