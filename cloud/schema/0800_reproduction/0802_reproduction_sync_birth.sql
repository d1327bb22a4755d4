-- Opens or refreshes the cycle of one birth; closes the mother's older open cycles and ends her
-- pregnancies served before her latest calving. Runs for the birth's owner only.
-- The cycle is refreshed as of the farm's today.
-- No new cycle for a mother that is no longer active on the farm.
create or replace function public.reproduction_sync_birth(p_birth public.births) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_cycle_id uuid;
  v_created boolean;
  v_latest public.reproduction_cycles;
  v_closed integer;
begin
  -- A cycle is opened only for a female alive on the farm: a birth of a cow that has since died
  -- or left keeps the cycle it has, and gets none.
  if not exists (select 1 from public.reproduction_cycles c where c.birth_id = p_birth.id)
     and not exists (select 1 from public.animals a
                     where a.id = p_birth.mother_animal_id and a.status = 'activo'
                       and a.deleted_at is null and a.hacienda_id = p_birth.hacienda_id) then
    return jsonb_build_object('cycle_id', null, 'created', false, 'closed_cycles', 0,
                              'skipped', 'madre_inactiva');
  end if;
  insert into public.reproduction_cycles
    (user_id, hacienda_id, mother_animal_id, birth_id, species, calving_date)
  values (p_birth.user_id, p_birth.hacienda_id, p_birth.mother_animal_id, p_birth.id,
          public.reproduction_species(p_birth.animal_type), p_birth.date)
  on conflict (birth_id) do update
    set mother_animal_id = excluded.mother_animal_id, species = excluded.species,
        calving_date = excluded.calving_date
    where (reproduction_cycles.mother_animal_id, reproduction_cycles.species, reproduction_cycles.calving_date)
      is distinct from (excluded.mother_animal_id, excluded.species, excluded.calving_date)
  returning id, (xmax = 0) into v_cycle_id, v_created;
  if v_cycle_id is null then
    select id into v_cycle_id from public.reproduction_cycles where birth_id = p_birth.id;
    v_created := false;
  end if;

  select * into v_latest from public.reproduction_cycles
  where mother_animal_id = p_birth.mother_animal_id and deleted_at is null
  order by calving_date desc, created_at desc limit 1;

  update public.reproduction_cycles
  set closed_at = now(), cycle_status = 'cerrada', next_reproduction_action = null,
      next_reproduction_due_date = null
  where mother_animal_id = p_birth.mother_animal_id and id <> v_latest.id
    and closed_at is null and deleted_at is null;
  get diagnostics v_closed = row_count;

  update public.pregnancy_records
  set status = 'parto'
  where mother_animal_id = p_birth.mother_animal_id and status = 'active' and deleted_at is null
    and service_date < v_latest.calving_date;

  perform public.reproduction_refresh_cycles(p_birth.hacienda_id, v_cycle_id,
                                             public.farm_today(p_birth.hacienda_id));
  return jsonb_build_object('cycle_id', v_cycle_id, 'created', v_created, 'closed_cycles', v_closed);
end
$$;

revoke all on function public.reproduction_sync_birth(public.births) from public, anon, authenticated;
