-- "{n} animal" or "{n} animales".
create or replace function public.inventory_count_text(p_count bigint) returns text
language sql immutable set search_path = ''
as $$
  select p_count::text || ' animal' || case when p_count = 1 then '' else 'es' end
$$;

revoke all on function public.inventory_count_text(bigint) from public, anon, authenticated;
