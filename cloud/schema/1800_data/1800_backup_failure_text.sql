-- Our messages never say "does not exist": the page reads those words as a missing function.
create or replace function public.backup_failure_text(p_where text, p_message text) returns text
language sql immutable set search_path = ''
as $$
  select format('No se pudo importar el respaldo (%s): %s', p_where,
                replace(p_message, 'does not exist', 'no existe'))
$$;

revoke all on function public.backup_failure_text(text, text) from public, anon;
grant execute on function public.backup_failure_text(text, text) to authenticated, service_role;
