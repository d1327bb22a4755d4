-- Test-only: the instant farm days are reckoned from, fixed by a test run (null frees it). Only
-- the database owner can write it; the page can neither read nor change it. It moves no other
-- clock: stamps such as created_at and the sessions keep the real time. Shared by the fixture
-- folders whose suites fix the day (each links this file), so any of them may come first.
create table if not exists public.farm_day_clock (
  id boolean primary key default true check (id),
  fixed_now timestamptz
);
alter table public.farm_day_clock enable row level security;
revoke all on public.farm_day_clock from public, anon, authenticated;

create or replace function public.farm_now() returns timestamptz
language plpgsql stable security definer set search_path = ''
as $$
begin
  return coalesce((select c.fixed_now from public.farm_day_clock c where c.id), now());
end
$$;
