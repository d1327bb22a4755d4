-- Test-only: a farm with many cycles and events in one statement each, for the benchmark.
create function public.conf_seed_reproduction(p_hacienda_id uuid, p_cycles integer, p_events integer)
returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_user uuid := auth.uid();
  v_count integer;
begin
  if not exists (select 1 from public.haciendas where id = p_hacienda_id and user_id = v_user) then
    raise exception 'not your farm' using errcode = '42501';
  end if;
  insert into public.animals (user_id, hacienda_id, code, sex)
  select v_user, p_hacienda_id, 'S-' || i, 'hembra' from generate_series(1, p_cycles) i;
  insert into public.births (user_id, hacienda_id, date, mother_animal_id, animal_type)
  select v_user, p_hacienda_id, date '2026-01-01' - (row_number() over (order by a.code))::integer % 200,
         a.id, 'vacuno'
  from public.animals a where a.hacienda_id = p_hacienda_id and a.code like 'S-%';
  insert into public.reproduction_cycles (user_id, hacienda_id, mother_animal_id, birth_id, species, calving_date)
  select b.user_id, b.hacienda_id, b.mother_animal_id, b.id, 'vacuno', b.date
  from public.births b where b.hacienda_id = p_hacienda_id;
  -- Heat, service and a negative check, over and over.
  insert into public.reproduction_events (user_id, hacienda_id, cycle_id, mother_animal_id, event_type,
                                          event_date, pregnancy_check_result)
  select c.user_id, c.hacienda_id, c.id, c.mother_animal_id,
         (array['heat', 'service', 'pregnancy_check'])[1 + k % 3], c.calving_date + 50 + k * 10,
         case when k % 3 = 2 then 'negative' end
  from public.reproduction_cycles c, generate_series(0, p_events - 1) k
  where c.hacienda_id = p_hacienda_id;
  get diagnostics v_count = row_count;
  return v_count;
end
$$;
grant execute on function public.conf_seed_reproduction(uuid, integer, integer) to authenticated;
