-- A milk weighing holds what the weighing form lets through, in its words, whoever writes it:
-- each milking from 0 to 99 litres in tenths, and the day's weighing more than zero (a record of
-- no milk is no weighing; the sheet's empty row stays without one). Said before the table's
-- constraints could answer in their own English words. Only the values that change are judged.
create or replace function public.milk_weighing_records_check_values() returns trigger
language plpgsql set search_path = ''
as $$
declare
  v_am_changed boolean := tg_op = 'INSERT' or new.am_liters is distinct from old.am_liters;
  v_pm_changed boolean := tg_op = 'INSERT' or new.pm_liters is distinct from old.pm_liters;
begin
  if v_am_changed and not (new.am_liters between 0 and 99 and new.am_liters = round(new.am_liters, 1)) then
    raise exception 'Los litros de la mañana (AM) deben estar entre 0 y 99, con un decimal como máximo.'
      using errcode = '23514';
  end if;
  if v_pm_changed and not (new.pm_liters between 0 and 99 and new.pm_liters = round(new.pm_liters, 1)) then
    raise exception 'Los litros de la tarde (PM) deben estar entre 0 y 99, con un decimal como máximo.'
      using errcode = '23514';
  end if;
  if (v_am_changed or v_pm_changed) and coalesce(new.am_liters, 0) + coalesce(new.pm_liters, 0) <= 0 then
    raise exception 'El pesaje de leche debe ser mayor que cero: anota los litros de la mañana o de la tarde.'
      using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.milk_weighing_records_check_values() from public, anon, authenticated;
