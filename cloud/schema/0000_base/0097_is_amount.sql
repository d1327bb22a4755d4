-- An amount a screen stores: empty, or a number that is not negative. NaN and infinity, which
-- numeric accepts, are neither (NaN sorts above every number, infinity included).
create or replace function public.is_amount(p_value numeric) returns boolean
language sql immutable parallel safe set search_path = ''
as $$
  select p_value is null or (p_value >= 0 and p_value < 'Infinity'::numeric)
$$;

revoke all on function public.is_amount(numeric) from public, anon;
grant execute on function public.is_amount(numeric) to authenticated, service_role;
