-- The calendar day of an ISO yyyy-mm-dd text, or null for any other text (a typed day the page
-- could not read, an impossible date), so an odd day never refuses the event.
create or replace function public.iso_day(p_text text) returns date
language plpgsql immutable strict set search_path = ''
as $$
begin
  if p_text !~ '^\d{4}-\d{2}-\d{2}$' then
    return null;
  end if;
  return make_date(substr(p_text, 1, 4)::integer, substr(p_text, 6, 2)::integer,
                   substr(p_text, 9, 2)::integer);
exception when others then
  return null;
end
$$;

revoke all on function public.iso_day(text) from public, anon;
grant execute on function public.iso_day(text) to authenticated, service_role;
