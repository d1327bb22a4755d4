-- The calendar entries of a backup into one of the caller's farms; answers how many were written.
create or replace function public.import_backup_calendar_entries_for_user(backup_payload jsonb, p_hacienda_id uuid)
returns integer
language plpgsql security invoker set search_path = ''
as $$
declare
  v_state text;
  v_message text;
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
  begin
    perform public.backup_begin();
    return public.backup_write_calendar(backup_payload, p_hacienda_id, false);
  exception when others then
    get stacked diagnostics v_state = returned_sqlstate, v_message = message_text;
    raise exception '%', public.backup_failure_text('calendar_entries', v_message) using errcode = v_state;
  end;
end
$$;

revoke all on function public.import_backup_calendar_entries_for_user(jsonb, uuid) from public, anon;
grant execute on function public.import_backup_calendar_entries_for_user(jsonb, uuid) to authenticated, service_role;
