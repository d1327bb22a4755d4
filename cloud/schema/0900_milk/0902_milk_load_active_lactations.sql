-- The farm's active lactations with their animals, by animal code; dim = days since calving.
-- Days in milk count to the farm's today.
create or replace function public.milk_load_active_lactations(p_hacienda_id uuid)
returns table (
  id uuid, animal_id uuid, animal_code text, animal_name text, animal_type text, species text,
  calving_date date, dry_off_date date, dim integer
)
language plpgsql stable set search_path = ''
as $$
declare
  v_today date;
begin
  perform public.milk_check_farm(p_hacienda_id);
  v_today := public.farm_today(p_hacienda_id);
  return query
  select l.id, l.animal_id, a.code, a.display_name, a.animal_type, l.species, l.calving_date,
         l.dry_off_date, greatest(v_today - l.calving_date, 0)
  from public.milk_lactation_periods l
  join public.animals a on a.id = l.animal_id
  where l.user_id = auth.uid() and l.hacienda_id = p_hacienda_id and l.status = 'active'
    and a.deleted_at is null
  order by a.code, l.calving_date desc, l.id;
end
$$;

revoke all on function public.milk_load_active_lactations(uuid) from public, anon;
grant execute on function public.milk_load_active_lactations(uuid) to authenticated, service_role;
