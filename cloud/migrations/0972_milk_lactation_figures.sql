-- Each lactation's top weighing by litres (the newest of equal ones) and its newest weighing,
-- kept by the weighings' own triggers, so the animals' dashboard reads one row per lactation
-- instead of walking two indexes for each.
--
-- A row per lactation and the owner, animal and farm its weighings carry (a weighing's farm may
-- change apart from its lactation's), taken over all of them: the dashboard counts only those
-- from the calving on, and falls back to its own lookup when the stored top lies before it.
-- The litres keep the weighing's own scale (12 and 12.0 show apart), and the date beside them
-- decides between equal litres as the dashboard's order does.
--
-- As with the farm's day totals, the owner and farm columns are named apart from `user_id` and
-- `hacienda_id` on purpose, so the farm's counts, trash and purge leave them to their
-- weighings; they go with those (the triggers) or with the farm and the account (the foreign
-- keys). The page may read them under the weighings' rule; only the triggers write them.
create table public.milk_lactation_figures (
  owner_id uuid not null references auth.users (id) on delete cascade,
  farm_id uuid not null references public.haciendas (id) on delete cascade,
  lactation_id uuid not null,
  animal_id uuid not null,
  peak_liters numeric not null,
  peak_date date not null,
  last_liters numeric not null,
  last_date date not null,
  constraint milk_lactation_figures_pkey primary key (owner_id, farm_id, lactation_id, animal_id)
);

alter table public.milk_lactation_figures enable row level security;
create policy milk_lactation_figures_select on public.milk_lactation_figures
  for select to authenticated
  using (owner_id = (select auth.uid()) and farm_id in (select public.owned_hacienda_ids()));
revoke all on public.milk_lactation_figures from public, anon, authenticated;
grant select on public.milk_lactation_figures to authenticated;
grant all on public.milk_lactation_figures to service_role;

-- One trigger per kind of statement, each seeing the rows the statement wrote; they fire also
-- in replication mode, as the day totals' do.
create trigger milk_weighing_records_lactation_figures_insert
  after insert on public.milk_weighing_records
  referencing new table as new_rows
  for each statement execute function public.milk_keep_lactation_figures();
create trigger milk_weighing_records_lactation_figures_update
  after update on public.milk_weighing_records
  referencing old table as old_rows new table as new_rows
  for each statement execute function public.milk_keep_lactation_figures();
create trigger milk_weighing_records_lactation_figures_delete
  after delete on public.milk_weighing_records
  referencing old table as old_rows
  for each statement execute function public.milk_keep_lactation_figures();
create trigger milk_weighing_records_lactation_figures_truncate
  after truncate on public.milk_weighing_records
  for each statement execute function public.milk_keep_lactation_figures();
alter table public.milk_weighing_records
  enable always trigger milk_weighing_records_lactation_figures_insert,
  enable always trigger milk_weighing_records_lactation_figures_update,
  enable always trigger milk_weighing_records_lactation_figures_delete,
  enable always trigger milk_weighing_records_lactation_figures_truncate;

-- The weighings already stored; the triggers above hold the table against writes until this
-- step commits.
insert into public.milk_lactation_figures
  (owner_id, farm_id, lactation_id, animal_id, peak_liters, peak_date, last_liters, last_date)
select p.user_id, p.hacienda_id, p.lactation_id, p.animal_id, p.total_liters, p.date,
       n.total_liters, n.date
from (
  select distinct on (w.user_id, w.hacienda_id, w.lactation_id, w.animal_id)
         w.user_id, w.hacienda_id, w.lactation_id, w.animal_id, w.total_liters, w.date
  from public.milk_weighing_records w
  where w.lactation_id is not null
  order by w.user_id, w.hacienda_id, w.lactation_id, w.animal_id, w.total_liters desc, w.date desc
) p
join (
  select distinct on (w.user_id, w.hacienda_id, w.lactation_id, w.animal_id)
         w.user_id, w.hacienda_id, w.lactation_id, w.animal_id, w.total_liters, w.date
  from public.milk_weighing_records w
  where w.lactation_id is not null
  order by w.user_id, w.hacienda_id, w.lactation_id, w.animal_id, w.date desc
) n using (user_id, hacienda_id, lactation_id, animal_id);
