-- Whether the id has the form of the table's key: text keys up to 200 characters, else a uuid.
create or replace function public.backup_id_valid(p_table text, p_id text) returns boolean
language sql immutable set search_path = ''
as $$
  select case
    when p_id is null or p_id = '' then false
    when p_table in ('personnel', 'payroll_payments', 'loans')
      then char_length(p_id) <= 200 and p_id !~ '[[:cntrl:]]'
    else p_id ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
  end
$$;

revoke all on function public.backup_id_valid(text, text) from public, anon;
grant execute on function public.backup_id_valid(text, text) to authenticated, service_role;
