-- An application or repayment id: kept when free, else fresh.
create or replace function public.backup_child_id(p_table text, p_id text) returns uuid
language sql security invoker set search_path = ''
as $$
  select case when public.backup_id_taken(p_table, p_id) then gen_random_uuid() else p_id::uuid end
$$;

revoke all on function public.backup_child_id(text, text) from public, anon;
grant execute on function public.backup_child_id(text, text) to authenticated, service_role;
