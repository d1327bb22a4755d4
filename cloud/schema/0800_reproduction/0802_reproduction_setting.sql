-- A stored parameter as the page reads it: default without a row, the range's minimum for an
-- empty value, otherwise rounded (halves up) and clamped.
create or replace function public.reproduction_setting(
  p_value numeric, p_found boolean, p_default integer, p_min integer, p_max integer
) returns integer
-- plpgsql: a SQL function with a pinned search path is never inlined, so it would parse and plan
-- its one expression again on every call.
language plpgsql immutable set search_path = ''
as $$
begin
  return case
    when not p_found then p_default
    when p_value is null then p_min
    else least(p_max, greatest(p_min, round(p_value)::integer))
  end;
end
$$;

revoke all on function public.reproduction_setting(numeric, boolean, integer, integer, integer) from public, anon, authenticated;
