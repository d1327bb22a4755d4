-- A breeding cycle follows a calving of a female alive on the farm that day, and the page opens
-- one only for a female that is still active there (a cycle was opened for a dead cow). Cycles
-- stored before are left as they are; public.farm_rule_breaks names those that break the rule.
create trigger reproduction_cycles_check_mother
  before insert or update on public.reproduction_cycles
  for each row execute function public.reproduction_cycles_check_mother();
