-- The weighings that count for a lactation: the animal's records from its calving on that name
-- this lactation or none.
create or replace function public.milk_lactation_weighings(p_lactation public.milk_lactation_periods)
returns setof public.milk_weighing_records
language sql stable set search_path = ''
as $$
  select w.* from public.milk_weighing_records w
  where w.user_id = p_lactation.user_id
    and w.hacienda_id = p_lactation.hacienda_id
    and w.animal_id = p_lactation.animal_id
    and w.date >= p_lactation.calving_date
    and (w.lactation_id = p_lactation.id or w.lactation_id is null)
$$;

revoke all on function public.milk_lactation_weighings(public.milk_lactation_periods) from public, anon;
grant execute on function public.milk_lactation_weighings(public.milk_lactation_periods) to authenticated, service_role;
