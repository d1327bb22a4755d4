-- Test-only: a large herd for the dashboard's benchmark, written as the calling user.
create function public.conf_situation_seed(
  p_hacienda_id uuid, p_animals integer, p_treatments integer, p_movements integer, p_cows integer
) returns integer
language plpgsql security invoker set search_path = ''
as $$
begin
  insert into public.animals (user_id, hacienda_id, code, sex, status)
  select auth.uid(), p_hacienda_id, 'A-' || lpad(i::text, 6, '0'), 'hembra', 'activo'
  from generate_series(1, p_animals) i;
  insert into public.treatments (user_id, hacienda_id, lote, fecha_proxima, validacion)
  select auth.uid(), p_hacienda_id, 'L' || (i % 20), current_date + (i % 60) - 30, i % 3 = 0
  from generate_series(1, p_treatments) i;
  insert into public.inventory_movements (user_id, hacienda_id, date, quantity, owner, action)
  select auth.uid(), p_hacienda_id, current_date - (i % 365), 1, 'Grande',
         case i % 4 when 0 then 'Salida' when 1 then 'Nacimiento' else 'Entrada' end
  from generate_series(1, p_movements) i;
  insert into public.milk_lactation_periods (user_id, hacienda_id, animal_id, calving_date)
  select auth.uid(), p_hacienda_id, a.id, current_date - 100
  from (select id from public.animals where hacienda_id = p_hacienda_id order by code limit p_cows) a;
  insert into public.milk_weighing_records (user_id, hacienda_id, animal_id, date, am_liters, pm_liters)
  select auth.uid(), p_hacienda_id, l.animal_id, current_date - d, 6, 4
  from public.milk_lactation_periods l, generate_series(0, 13) d
  where l.hacienda_id = p_hacienda_id;
  return p_animals;
end
$$;
grant execute on function public.conf_situation_seed(uuid, integer, integer, integer, integer) to authenticated;
