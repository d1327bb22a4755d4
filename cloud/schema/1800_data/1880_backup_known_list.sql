-- The names the file's lists are known by (the local edition's and older documents' included).
create or replace function public.backup_known_list(p_key text) returns boolean
language sql immutable set search_path = ''
as $$
  select p_key in (select split_part(l.list, '.', 1) from public.backup_lists() l)
$$;

revoke all on function public.backup_known_list(text) from public, anon;
grant execute on function public.backup_known_list(text) to authenticated, service_role;
