-- Each listed animal's latest cycle on the farm (an open one first); foreign ids are left out.
-- The summaries are taken as of the farm's today.
create or replace function public.reproduction_get_animal_summaries(p_animal_ids uuid[], p_hacienda_id uuid)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_today date;
begin
  perform public.reproduction_require_farm(p_hacienda_id);
  v_today := public.farm_today(p_hacienda_id);
  if cardinality(coalesce(p_animal_ids, '{}')) > 50000 then
    raise exception 'Demasiados animales en una sola consulta (máximo 50000).' using errcode = '54000';
  end if;
  return coalesce((
    select jsonb_agg(jsonb_build_object(
      'animal_id', a.id, 'reproduction_status', s.cycle_status,
      'pregnancy_status', s.pregnancy_status, 'open_days', s.open_days,
      'last_service_date', s.last_service_date,
      'next_reproduction_due_date', s.next_reproduction_due_date,
      'last_heat_date', s.last_heat_date, 'last_check_date', s.last_check_date))
    from public.animals a
    cross join lateral (
      select c.id from public.reproduction_cycles c
      where c.mother_animal_id = a.id and c.hacienda_id = p_hacienda_id and c.deleted_at is null
      order by c.closed_at is not null, c.calving_date desc limit 1
    ) latest
    cross join lateral public.reproduction_cycle_states(p_hacienda_id, latest.id, v_today) s
    where a.id = any (p_animal_ids) and a.hacienda_id = p_hacienda_id and a.user_id = auth.uid()
  ), '[]'::jsonb);
end
$$;

revoke all on function public.reproduction_get_animal_summaries(uuid[], uuid) from public, anon;
grant execute on function public.reproduction_get_animal_summaries(uuid[], uuid) to authenticated, service_role;
