-- Follows every write of a birth: its event is made or brought up to date, or dropped when
-- the birth is deleted.
-- The status is taken on the calf's farm's today.
create or replace function public.weaning_follow_birth() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_calf public.animals;
  v_mother_code text;
  v_status text;
  v_current text;
begin
  if new.deleted_at is not null then
    delete from public.weaning_events w where w.birth_id = new.id;
    return null;
  end if;
  select * into v_calf from public.animals a where a.id = new.child_animal_id;
  select a.code into v_mother_code from public.animals a where a.id = new.mother_animal_id;
  select w.status into v_current from public.weaning_events w where w.birth_id = new.id;
  v_status := public.weaning_status_for(
    v_current, new.date + public.weaning_days_after_birth(), new.condition, v_calf.status,
    public.farm_today(coalesce(v_calf.hacienda_id, new.hacienda_id)));
  insert into public.weaning_events as w
    (user_id, hacienda_id, birth_id, child_animal_id, mother_animal_id, child_code, mother_label,
     birth_date, expected_weaning_date, status)
  values (new.user_id, coalesce(v_calf.hacienda_id, new.hacienda_id), new.id,
          new.child_animal_id, new.mother_animal_id,
          coalesce(new.child_code, v_calf.code, 'legacy-birth-' || new.id),
          coalesce(nullif(btrim(coalesce(new.mother_id, '')), ''), v_mother_code),
          new.date, new.date + public.weaning_days_after_birth(), v_status)
  on conflict (birth_id) do update
    set child_animal_id = excluded.child_animal_id,
        mother_animal_id = excluded.mother_animal_id,
        child_code = excluded.child_code,
        mother_label = excluded.mother_label,
        birth_date = excluded.birth_date,
        expected_weaning_date = excluded.expected_weaning_date,
        status = excluded.status,
        updated_at = now()
  where (w.child_animal_id, w.mother_animal_id, w.child_code, w.mother_label, w.birth_date,
         w.expected_weaning_date, w.status)
        is distinct from
        (excluded.child_animal_id, excluded.mother_animal_id, excluded.child_code,
         excluded.mother_label, excluded.birth_date, excluded.expected_weaning_date,
         excluded.status);
  return null;
end
$$;

revoke all on function public.weaning_follow_birth() from public, anon, authenticated;
