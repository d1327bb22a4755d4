-- A refusal by the database's rules, as opposed to a value it cannot read at all.
create or replace function public.backup_is_refusal(p_state text) returns boolean
language sql immutable set search_path = ''
as $$
  select p_state like '23%' or p_state in ('22023', 'P0001', '42501')
$$;

revoke all on function public.backup_is_refusal(text) from public, anon;
grant execute on function public.backup_is_refusal(text) to authenticated, service_role;
