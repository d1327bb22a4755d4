-- Whether the id names the caller's own row of the table in the farm (the row rule applies).
create or replace function public.backup_own_row(p_table text, p_id text, p_farm uuid) returns boolean
language plpgsql stable security invoker set search_path = ''
as $$
declare
  v_found boolean;
begin
  if not (public.backup_id_table(p_table) or p_table = 'births') then
    raise exception 'Tabla no válida para un respaldo: %', p_table using errcode = '22023';
  end if;
  if not public.backup_id_valid(p_table, p_id) then
    return false;
  end if;
  if p_table in ('personnel', 'payroll_payments', 'loans') then
    execute format('select exists (select 1 from public.%I where id = $1 '
                   'and user_id = auth.uid() and hacienda_id = $2)', p_table)
      into v_found using p_id, p_farm;
  else
    execute format('select exists (select 1 from public.%I where id = $1::uuid '
                   'and user_id = auth.uid() and hacienda_id = $2)', p_table)
      into v_found using p_id, p_farm;
  end if;
  return v_found;
end
$$;

revoke all on function public.backup_own_row(text, text, uuid) from public, anon;
grant execute on function public.backup_own_row(text, text, uuid) to authenticated, service_role;
