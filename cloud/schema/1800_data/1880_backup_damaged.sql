-- The file's damaged value: names the list and the record, and refuses the whole file.
create or replace function public.backup_damaged(p_list text, p_pos text, p_message text) returns void
language plpgsql set search_path = ''
as $$
begin
  raise exception '%', format(
    'No se pudo importar el respaldo (%s, registro %s): %s. El archivo está dañado o fue editado; no se importó nada.',
    p_list, p_pos, replace(p_message, 'does not exist', 'no existe'))
    using errcode = '22P02';
end
$$;

revoke all on function public.backup_damaged(text, text, text) from public, anon;
grant execute on function public.backup_damaged(text, text, text) to authenticated, service_role;
