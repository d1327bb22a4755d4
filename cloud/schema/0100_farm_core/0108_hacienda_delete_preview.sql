-- Closed to paired devices.
create or replace function public.hacienda_delete_preview(p_hacienda_id uuid) returns jsonb
language plpgsql security definer set search_path = ''
as $$
begin
  perform public.refuse_device_session();
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if not exists (select 1 from public.haciendas
                 where id = p_hacienda_id and user_id = auth.uid() and deleted_at is null) then
    raise exception 'La hacienda no existe' using errcode = '42501';
  end if;
  return public.hacienda_row_counts(p_hacienda_id, null);
end
$$;

revoke all on function public.hacienda_delete_preview(uuid) from public, anon;
grant execute on function public.hacienda_delete_preview(uuid) to authenticated, service_role;
