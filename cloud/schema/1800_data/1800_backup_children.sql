-- A child list of a record: empty when absent or not a list.
create or replace function public.backup_children(p_record jsonb, p_key text) returns jsonb
language sql immutable set search_path = ''
as $$
  select case when jsonb_typeof(p_record -> p_key) = 'array' then p_record -> p_key else '[]'::jsonb end
$$;

revoke all on function public.backup_children(jsonb, text) from public, anon;
grant execute on function public.backup_children(jsonb, text) to authenticated, service_role;
