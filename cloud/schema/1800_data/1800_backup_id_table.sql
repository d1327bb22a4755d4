-- Tables whose rows keep the ids a backup file gives them.
create or replace function public.backup_id_table(p_table text) returns boolean
language sql immutable set search_path = ''
as $$
  select p_table in ('personnel', 'payroll_payments', 'loans', 'activities', 'calendar_entries',
                     'ceba_lotes', 'ceba_animals', 'ceba_weighings', 'ceba_sales',
                     'active_treatments', 'treatment_applications')
$$;

revoke all on function public.backup_id_table(text) from public, anon;
grant execute on function public.backup_id_table(text) to authenticated, service_role;
