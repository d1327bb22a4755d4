-- The status of an event on a day: a completed one stays; a stillborn is not weaned; a calf
-- that died or was sold before weaning cancels it; else by the days left to the expected date.
create or replace function public.weaning_status_for(
  p_current text, p_expected date, p_condition text, p_calf_status text, p_today date
) returns text
language sql immutable set search_path = ''
as $$
  select case
    when p_current = 'completed' then 'completed'
    when p_condition = 'Muerto' then 'ineligible'
    when p_calf_status in ('muerto', 'vendido') then 'cancelled'
    when p_expected - p_today > 15 then 'pending'
    when p_expected - p_today >= 0 then 'due'
    else 'overdue'
  end
$$;

revoke all on function public.weaning_status_for(text, date, text, text, date) from public, anon, authenticated;
