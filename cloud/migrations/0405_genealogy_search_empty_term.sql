-- An empty term lists the farm's animals up to the limit, by code: the lactation dialog's
-- female search offers the whole list on a click into its empty field, and an empty term used
-- to answer nothing, so that click showed no list. A term of spaces is empty too.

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
