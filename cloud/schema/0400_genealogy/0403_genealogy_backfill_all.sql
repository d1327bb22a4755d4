-- Re-syncs the caller's births: references that now name exactly one animal are linked and
-- their queue rows closed, births without an expected weaning get one, and calves take their
-- birth's parents. Running it again finds nothing left to do.
-- A backfilled weaning takes its status on its farm's today.
-- A mother that was not alive on the farm at the birth is not linked.
create or replace function public.genealogy_backfill_all() returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_item record;
  v_matches uuid[];
  v_linked integer := 0;
  v_weanings integer := 0;
  v_calves integer := 0;
  v_count integer;
begin
  for v_item in
    select q.id, q.relation_type, q.raw_reference, b as birth
    from public.genealogy_resolution_queue q
    join public.births b on b.id = q.birth_id and b.user_id = v_uid and b.deleted_at is null
    where q.user_id = v_uid and q.status = 'pending' and q.deleted_at is null
      and q.relation_type in ('mother', 'father')
      and b.hacienda_id in (select public.owned_hacienda_ids())
    order by q.created_at, q.id
    for update of q, b
  loop
    v_matches := public.birth_reference_matches(
      v_uid, (v_item.birth).hacienda_id, v_item.raw_reference,
      case v_item.relation_type when 'mother' then 'macho' else 'hembra' end,
      (v_item.birth).child_animal_id);
    -- A mother that could not have borne the calf that day stays a pending reference.
    if cardinality(v_matches) = 1
       and (v_item.relation_type <> 'mother'
            or public.herd_mother_refusal(v_matches[1], (v_item.birth).date) is null) then
      perform public.genealogy_link_parent(v_item.birth, v_item.relation_type, v_matches[1]);
      if v_item.relation_type = 'mother' then
        perform public.genealogy_open_cycle((v_item.birth).id);
      end if;
      update public.genealogy_resolution_queue
      set status = 'resolved', resolved_animal_id = v_matches[1], resolved_at = now(),
          updated_at = now()
      where id = v_item.id;
      v_linked := v_linked + 1;
    end if;
  end loop;

  -- Births kept before expected weanings existed.
  if to_regclass('public.weaning_events') is not null then
    execute $q$
      insert into public.weaning_events as w
        (user_id, hacienda_id, birth_id, child_animal_id, mother_animal_id, child_code,
         mother_label, birth_date, expected_weaning_date, status, source)
      select b.user_id, coalesce(c.hacienda_id, b.hacienda_id), b.id, b.child_animal_id,
             b.mother_animal_id, coalesce(b.child_code, c.code, 'legacy-birth-' || b.id),
             coalesce(nullif(btrim(coalesce(b.mother_id, '')), ''), m.code), b.date,
             b.date + public.weaning_days_after_birth(),
             public.weaning_status_for(null, b.date + public.weaning_days_after_birth(),
                                       b.condition, c.status,
                                       public.farm_today(coalesce(c.hacienda_id, b.hacienda_id))),
             'backfill'
      from public.births b
      left join public.animals c on c.id = b.child_animal_id
      left join public.animals m on m.id = b.mother_animal_id
      where b.user_id = $1 and b.deleted_at is null
        and b.hacienda_id in (select public.owned_hacienda_ids())
        and not exists (select 1 from public.weaning_events e where e.birth_id = b.id)
      on conflict (birth_id) do nothing
    $q$ using v_uid;
    get diagnostics v_weanings = row_count;
  end if;

  -- Calves follow the parents their birth names.
  update public.animals a
  set mother_animal_id = case
        when public.herd_mother_refusal(b.mother_animal_id, a.birth_date) is null
        then coalesce(b.mother_animal_id, a.mother_animal_id) else a.mother_animal_id end,
      father_animal_id = coalesce(b.father_animal_id, a.father_animal_id),
      updated_at = now()
  from public.births b
  where b.user_id = v_uid and b.deleted_at is null and a.id = b.child_animal_id
    and a.user_id = v_uid and a.deleted_at is null
    and b.hacienda_id in (select public.owned_hacienda_ids())
    and ((b.mother_animal_id is not null and b.mother_animal_id <> a.id
          and a.mother_animal_id is distinct from b.mother_animal_id
          and public.herd_mother_refusal(b.mother_animal_id, a.birth_date) is null)
         or (b.father_animal_id is not null and b.father_animal_id <> a.id
             and a.father_animal_id is distinct from b.father_animal_id));
  get diagnostics v_count = row_count;
  v_calves := v_count;

  return jsonb_build_object('linked_references', v_linked, 'weaning_events_created', v_weanings,
                            'calves_updated', v_calves);
end
$$;

revoke all on function public.genealogy_backfill_all() from public, anon;
grant execute on function public.genealogy_backfill_all() to authenticated, service_role;
