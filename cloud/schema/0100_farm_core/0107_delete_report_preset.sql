-- Deletes one of the caller's own presets.
create or replace function public.delete_report_preset(p_id uuid) returns void
language plpgsql security invoker set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  delete from public.report_presets where id = p_id and user_id = auth.uid();
  if not found then
    raise exception 'El preset no existe o no es tuyo' using errcode = 'P0002';
  end if;
end
$$;

revoke all on function public.delete_report_preset(uuid) from public, anon;
grant execute on function public.delete_report_preset(uuid) to authenticated, service_role;
