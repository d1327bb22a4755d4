-- A female is in one lactation at a time: the trigger refuses a second open lactation and any
-- lactation that overlaps another of hers, with the lactation form's words. The unique index says
-- the same of open lactations for every writer, but only where the rows stored allow it: a farm
-- may already hold a cow with two open lactations (the form accepted a second one), and those
-- rows are left as they are, with a notice of how many cows have them; public.farm_rule_breaks
-- names them, as it names overlapping lactations.
create trigger milk_lactation_periods_check_overlap
  before insert or update on public.milk_lactation_periods
  for each row execute function public.milk_lactation_periods_check_overlap();

do $$
declare
  v_cows bigint;
begin
  select count(*) into v_cows from (
    select l.animal_id from public.milk_lactation_periods l
    where l.status = 'active' group by l.animal_id having count(*) > 1
  ) twice;
  if v_cows = 0 then
    create unique index milk_lactation_periods_one_active
      on public.milk_lactation_periods (animal_id) where status = 'active';
  else
    raise notice '% hembras tienen más de una lactación activa y se dejan como están; el disparador de la tabla rechaza las nuevas.',
      v_cows;
  end if;
end
$$;
