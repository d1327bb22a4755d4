-- The fixed instant of test runs is theirs alone: their own migrations make the table and the
-- farm_now() that reads it. A release reckons farm days from the clock and keeps no such table.
drop table if exists public.farm_day_clock;
