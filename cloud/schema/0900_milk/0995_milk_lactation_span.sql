-- The days a lactation covers: from its calving to its dry-off (that day excluded), an open one
-- with no dry-off on without end, a closed one without a dry-off date its calving day only.
create or replace function public.milk_lactation_span(p_calving date, p_dry_off date, p_status text)
returns daterange
language sql immutable set search_path = ''
as $$
  select case
    when p_calving is null then 'empty'::daterange
    when p_dry_off is not null then daterange(p_calving, greatest(p_calving, p_dry_off), '[)')
    when p_status = 'active' then daterange(p_calving, null, '[)')
    else daterange(p_calving, p_calving, '[]')
  end
$$;

revoke all on function public.milk_lactation_span(date, date, text) from public, anon, authenticated;
