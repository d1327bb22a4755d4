-- Live animals of the farm whose code, name, chip, practical code or an extra identifier holds
-- the term as literal text in any case: the exact code first, then codes that start with the
-- term, then the rest, each by code.
create or replace function public.genealogy_search_animals(
  p_term text default null,
  p_limit integer default 20,
  p_hacienda_id uuid default null
) returns table (
  animal_id uuid,
  code text,
  display_name text,
  sex text,
  status text,
  animal_type text
)
language plpgsql stable security invoker set search_path = ''
as $$
declare
  v_term text := lower(btrim(coalesce(p_term, '')));
  v_limit integer := least(greatest(coalesce(p_limit, 20), 1), 50);
begin
  perform public.genealogy_require_farm(p_hacienda_id);
  if p_hacienda_id is null then
    return;
  end if;
  -- strpos, not LIKE: a term's "%", "_" and "\" are plain characters here.
  return query
  select a.id, a.code, a.display_name, a.sex, a.status, a.animal_type
  from public.animals a
  where a.hacienda_id = p_hacienda_id
    and a.deleted_at is null and a.merged_into is null
    and (v_term = ''
         or strpos(lower(a.code), v_term) > 0
         or strpos(lower(coalesce(a.display_name, '')), v_term) > 0
         or strpos(lower(coalesce(a.chip_code, '')), v_term) > 0
         or strpos(lower(coalesce(a.practical_code, '')), v_term) > 0
         or exists (select 1 from public.animal_identifiers i
                    where i.animal_id = a.id and strpos(lower(i.identifier), v_term) > 0))
  order by case
             when lower(a.code) = v_term then 0
             when strpos(lower(a.code), v_term) = 1 then 1
             else 2
           end,
           a.code, a.id
  limit v_limit;
end
$$;

revoke all on function public.genealogy_search_animals(text, integer, uuid) from public, anon;
grant execute on function public.genealogy_search_animals(text, integer, uuid) to authenticated, service_role;
