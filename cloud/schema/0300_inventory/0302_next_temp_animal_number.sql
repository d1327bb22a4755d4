-- The next free number for a temporary ear tag: one above the largest of the caller's
-- "TEMP-<digits>" codes on any farm, compared as numbers (TEMP-10000 is above TEMP-9999).
create or replace function public.next_temp_animal_number() returns bigint
language sql stable security definer set search_path = ''
as $$
  select coalesce(max(least(n.value, 999999999999998)), 0) + 1
  from public.animals a
  cross join lateral (select substring(a.code from 'TEMP-([0-9]{1,15})')::bigint as value) n
  where a.user_id = auth.uid() and a.code ilike 'TEMP-%' and n.value is not null
$$;

revoke all on function public.next_temp_animal_number() from public, anon;
grant execute on function public.next_temp_animal_number() to authenticated, service_role;
