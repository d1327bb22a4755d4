-- Two demo records' lists joined: per list, the ids of both, each once, in the order first seen.
create or replace function public.demo_ids_union(p_a jsonb, p_b jsonb) returns jsonb
language sql immutable set search_path = ''
as $$
  select coalesce(jsonb_object_agg(r.list, (
    select coalesce(jsonb_agg(x.id order by x.first), '[]'::jsonb)
    from (select e.id, min(e.n) as first
          from (select v.value as id, v.n from jsonb_array_elements_text(
                  case when jsonb_typeof(p_a -> r.list) = 'array' then p_a -> r.list else '[]' end
                  || case when jsonb_typeof(p_b -> r.list) = 'array' then p_b -> r.list else '[]' end)
                  with ordinality v(value, n)) e
          group by e.id) x)), '{}'::jsonb)
  from public.demo_record_tables() r
$$;

revoke all on function public.demo_ids_union(jsonb, jsonb) from public, anon;
grant execute on function public.demo_ids_union(jsonb, jsonb) to authenticated, service_role;
