-- Distinct ids of a call, refused when there are too many for one operation.
create or replace function public.inventory_distinct_ids(p_ids uuid[]) returns uuid[]
language plpgsql immutable set search_path = ''
as $$
declare
  v_ids uuid[];
begin
  select coalesce(array_agg(distinct x), '{}') into v_ids
  from unnest(coalesce(p_ids, '{}')) as x where x is not null;
  if cardinality(v_ids) > 50000 then
    raise exception 'Demasiados animales en una sola operación (máximo 50000).' using errcode = '54000';
  end if;
  return v_ids;
end
$$;

revoke all on function public.inventory_distinct_ids(uuid[]) from public, anon, authenticated;
