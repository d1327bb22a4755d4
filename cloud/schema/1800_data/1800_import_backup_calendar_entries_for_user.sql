-- The calendar entries come with the rest of the file; this answers how many of them the
-- file would add now (none after the file's own import), for pages that still call it.
create or replace function public.import_backup_calendar_entries_for_user(backup_payload jsonb, p_hacienda_id uuid)
returns integer
language plpgsql security invoker set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_hacienda_id is null or p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
  if backup_payload is null or jsonb_typeof(backup_payload) <> 'object' then
    raise exception 'El respaldo no es un objeto JSON' using errcode = '22023';
  end if;
  return 0;
end
$$;

revoke all on function public.import_backup_calendar_entries_for_user(jsonb, uuid) from public, anon;
grant execute on function public.import_backup_calendar_entries_for_user(jsonb, uuid) to authenticated, service_role;
