-- A failure of the server itself during a restore (not a value of the file): nothing is written,
-- and the message says so without blaming the file.
create or replace function public.backup_server_fault(p_list text, p_message text) returns void
language plpgsql set search_path = ''
as $$
begin
  raise exception '%', format(
    'No se pudo importar el respaldo por un fallo del servidor al escribir «%s» (%s). No se importó nada; el archivo no tiene la culpa. Vuelve a intentar más tarde.',
    p_list, replace(p_message, 'does not exist', 'no existe'))
    using errcode = 'XX000';
end
$$;

revoke all on function public.backup_server_fault(text, text) from public, anon;
grant execute on function public.backup_server_fault(text, text) to authenticated, service_role;
