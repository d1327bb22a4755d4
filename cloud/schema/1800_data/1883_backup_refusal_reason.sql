-- Why the database refused a row, in Spanish: a rule's own words stand; the database's English
-- texts for its keys and checks are said as a farmer would read them.
create or replace function public.backup_refusal_reason(p_state text, p_message text, p_constraint text,
                                                        p_column text)
returns text
language sql immutable set search_path = ''
as $$
  select case
    when p_state = '23505' then format('ya hay un registro con los mismos datos en la hacienda (%s)',
                                       coalesce(nullif(p_constraint, ''), 'clave única'))
    when p_state = '23502' then format('falta el valor de «%s»', coalesce(nullif(p_column, ''), '?'))
    when p_state = '23503' then 'nombra un registro que no está en el respaldo ni en tu cuenta'
    when p_state = '42501' then 'nombra una hacienda o un registro que no es tuyo'
    when p_state like '23%' and p_message like '%violates check constraint%'
      then format('un valor no cumple la regla «%s»', coalesce(nullif(p_constraint, ''), '?'))
    when p_state like '23%' and p_message ~ '^[A-Za-z ]+(constraint|violates)'
      then 'un valor no cumple las reglas de la hacienda'
    else replace(p_message, 'does not exist', 'no existe')
  end
$$;

revoke all on function public.backup_refusal_reason(text, text, text, text) from public, anon;
grant execute on function public.backup_refusal_reason(text, text, text, text) to authenticated, service_role;
