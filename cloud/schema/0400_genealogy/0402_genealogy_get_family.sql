create or replace function public.genealogy_get_family(
  p_code text default null,
  p_ancestor_depth integer default 4,
  p_descendant_depth integer default 4,
  p_hacienda_id uuid default null
) returns jsonb
language plpgsql stable security invoker set search_path = ''
as $$
declare
  v_term text := btrim(coalesce(p_code, ''));
  v_up integer := least(greatest(coalesce(p_ancestor_depth, 4), 0), 10);
  v_down integer := least(greatest(coalesce(p_descendant_depth, 4), 0), 10);
  v_root public.animals;
  v_ancestors jsonb;
  v_descendants jsonb;
begin
  perform public.genealogy_require_farm(p_hacienda_id);
  if v_term = '' or p_hacienda_id is null then
    return null;
  end if;

  -- An id, or a code in any case (the exact spelling first).
  if v_term ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' then
    select * into v_root from public.animals a
    where a.id = v_term::uuid and a.hacienda_id = p_hacienda_id
      and a.deleted_at is null and a.merged_into is null;
  end if;
  -- The exact spelling through the code index; any case only when it finds none, since a
  -- lookup through lower() cannot use an index under the row rules.
  if v_root.id is null then
    select * into v_root from public.animals a
    where a.hacienda_id = p_hacienda_id and a.code = v_term
      and a.deleted_at is null and a.merged_into is null
    order by a.id
    limit 1;
  end if;
  if v_root.id is null then
    select * into v_root from public.animals a
    where a.hacienda_id = p_hacienda_id and lower(a.code) = lower(v_term)
      and a.deleted_at is null and a.merged_into is null
    order by (a.code = v_term) desc, a.code, a.id
    limit 1;
  end if;
  if v_root.id is null then
    return null;
  end if;

  -- Ancestors: each keeps the line it was reached by, "father" or "mother" first, then
  -- ".sire" or ".dam" per further generation, so one line's word never names the other.
  with recursive up (id, depth, relation, path) as (
    select p.parent_id, 1, p.relation, array[v_root.id, p.parent_id]
    from (values (v_root.father_animal_id, 'father'), (v_root.mother_animal_id, 'mother'))
         as p (parent_id, relation)
    where p.parent_id is not null and v_up >= 1
    union all
    select p.parent_id, u.depth + 1, u.relation || p.step, u.path || p.parent_id
    from up u
    join public.animals a on a.id = u.id and a.deleted_at is null
    cross join lateral (values (a.father_animal_id, '.sire'), (a.mother_animal_id, '.dam'))
         as p (parent_id, step)
    where u.depth < v_up and p.parent_id is not null and not p.parent_id = any (u.path)
  )
  select coalesce(jsonb_agg(public.genealogy_node(a)
                              || jsonb_build_object('depth', u.depth, 'relation', u.relation)
                            order by u.depth, u.relation), '[]'::jsonb)
  into v_ancestors
  from up u join public.animals a on a.id = u.id and a.deleted_at is null
  where a.id = any (array(select id from up));

  -- Descendants: every live child of a reached animal, each animal once at its nearest depth.
  with recursive down (id, depth, relation, path) as (
    select c.id, 1,
           case when c.father_animal_id = v_root.id and c.mother_animal_id = v_root.id then 'both'
                when c.father_animal_id = v_root.id then 'child_via_father'
                else 'child_via_mother' end,
           array[v_root.id, c.id]
    from public.animals c
    where v_down >= 1 and c.deleted_at is null and c.merged_into is null
      and (c.father_animal_id = v_root.id or c.mother_animal_id = v_root.id)
      and c.id <> v_root.id
    union all
    select c.id, d.depth + 1,
           case when c.father_animal_id = d.id and c.mother_animal_id = d.id then 'both'
                when c.father_animal_id = d.id then 'child_via_father'
                else 'child_via_mother' end,
           d.path || c.id
    from down d
    join public.animals c
      on (c.father_animal_id = d.id or c.mother_animal_id = d.id)
     and c.deleted_at is null and c.merged_into is null
    where d.depth < v_down and not c.id = any (d.path)
  ),
  nearest as (
    select distinct on (d.id) d.id, d.depth, d.relation
    from down d order by d.id, d.depth, d.relation
  )
  select coalesce(jsonb_agg(public.genealogy_node(c)
                              || jsonb_build_object('depth', n.depth, 'relation', n.relation,
                                                    'mother_animal_id', c.mother_animal_id,
                                                    'father_animal_id', c.father_animal_id)
                            order by n.depth, c.birth_date nulls first, c.code), '[]'::jsonb)
  into v_descendants
  from nearest n join public.animals c on c.id = n.id
  where c.id = any (array(select id from nearest));

  return jsonb_build_object('root', public.genealogy_node(v_root),
                            'ancestors', v_ancestors, 'descendants', v_descendants);
end
$$;

revoke all on function public.genealogy_get_family(text, integer, integer, uuid) from public, anon;
grant execute on function public.genealogy_get_family(text, integer, integer, uuid) to authenticated, service_role;
