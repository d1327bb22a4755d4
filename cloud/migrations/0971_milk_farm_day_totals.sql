-- Each farm's litres and weighings per day, kept by the weighings' own triggers, so the daily
-- totals and the herd's windows read one row per day (per scale, below) instead of summing the
-- year's weighings at every call.
--
-- A row per owner, farm, day and scale of the weighings' totals: a sum shows as many decimals as
-- the most precise of its terms, and a running total that lost its last term with two decimals
-- would still show them. Summing a day's rows of every scale gives what summing its weighings
-- gives, digit for digit.
--
-- The farm and owner columns are named apart from `hacienda_id` and `user_id` on purpose: the
-- farm's counts, trash and purge find farm tables by those two names, and these rows are no
-- farm data of their own. They go with their weighings (the triggers) or with the farm and the
-- account (the foreign keys). The page may read them under the weighings' rule; only the
-- triggers write them.
create table public.milk_farm_day_totals (
  owner_id uuid not null references auth.users (id) on delete cascade,
  farm_id uuid not null references public.haciendas (id) on delete cascade,
  date date not null,
  liters_scale integer not null,
  total_liters numeric not null,
  record_count integer not null,
  constraint milk_farm_day_totals_pkey primary key (owner_id, farm_id, date, liters_scale)
);

alter table public.milk_farm_day_totals enable row level security;
create policy milk_farm_day_totals_select on public.milk_farm_day_totals
  for select to authenticated
  using (owner_id = (select auth.uid()) and farm_id in (select public.owned_hacienda_ids()));
revoke all on public.milk_farm_day_totals from public, anon, authenticated;
grant select on public.milk_farm_day_totals to authenticated;
grant all on public.milk_farm_day_totals to service_role;

-- One trigger per kind of statement, each seeing the rows the statement wrote. They fire also
-- when replication mode is on (a copy or a fix-up that skips the other triggers), so no write of
-- weighings leaves its day's totals behind.
create trigger milk_weighing_records_day_totals_insert
  after insert on public.milk_weighing_records
  referencing new table as new_rows
  for each statement execute function public.milk_keep_farm_day_totals();
create trigger milk_weighing_records_day_totals_update
  after update on public.milk_weighing_records
  referencing old table as old_rows new table as new_rows
  for each statement execute function public.milk_keep_farm_day_totals();
create trigger milk_weighing_records_day_totals_delete
  after delete on public.milk_weighing_records
  referencing old table as old_rows
  for each statement execute function public.milk_keep_farm_day_totals();
create trigger milk_weighing_records_day_totals_truncate
  after truncate on public.milk_weighing_records
  for each statement execute function public.milk_keep_farm_day_totals();
alter table public.milk_weighing_records
  enable always trigger milk_weighing_records_day_totals_insert,
  enable always trigger milk_weighing_records_day_totals_update,
  enable always trigger milk_weighing_records_day_totals_delete,
  enable always trigger milk_weighing_records_day_totals_truncate;

-- The weighings already stored; the triggers above hold the table against writes until this
-- step commits.
insert into public.milk_farm_day_totals
  (owner_id, farm_id, date, liters_scale, total_liters, record_count)
select w.user_id, w.hacienda_id, w.date, scale(w.total_liters), sum(w.total_liters), count(*)
from public.milk_weighing_records w
group by 1, 2, 3, 4;
