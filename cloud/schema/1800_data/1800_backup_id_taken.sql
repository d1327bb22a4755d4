-- Whether any row of any account holds the id. It answers one bit for an id the caller already
-- names, and only for the backup's tables.
create or replace function public.backup_id_taken(p_table text, p_id text) returns boolean
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_taken boolean;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if not public.backup_id_table(p_table) then
    raise exception 'Tabla no válida para un respaldo: %', p_table using errcode = '22023';
  end if;
  if not public.backup_id_valid(p_table, p_id) then
    return true;
  end if;
  if p_table in ('personnel', 'payroll_payments', 'loans') then
    execute format('select exists (select 1 from public.%I where id = $1)', p_table)
      into v_taken using p_id;
  else
    execute format('select exists (select 1 from public.%I where id = $1::uuid)', p_table)
      into v_taken using p_id;
  end if;
  return v_taken;
end
$$;

revoke all on function public.backup_id_taken(text, text) from public, anon;
grant execute on function public.backup_id_taken(text, text) to authenticated, service_role;
