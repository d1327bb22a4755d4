-- Milk: the lactations of the farm's cows and buffalo cows and their daily weighings, morning
-- and afternoon. The page reads and writes both tables directly; the figures of the milk screen
-- come from the functions in 0901.

create table public.milk_lactation_periods (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  animal_id uuid not null references public.animals (id) on delete cascade,
  birth_id uuid references public.births (id) on delete set null,
  calving_date date not null,
  dry_off_date date,
  status text not null default 'active',
  species text not null default 'vacuno',
  notes text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint milk_lactation_periods_status_check check (status in ('active', 'dry', 'culled')),
  constraint milk_lactation_periods_species_check check (species in ('vacuno', 'bufalo')),
  constraint milk_lactation_periods_notes_check check (char_length(coalesce(notes, '')) <= 5000)
);

create index milk_lactation_periods_farm_idx
  on public.milk_lactation_periods (user_id, hacienda_id, calving_date desc);
create index milk_lactation_periods_animal_idx on public.milk_lactation_periods (animal_id);
create index milk_lactation_periods_active_idx
  on public.milk_lactation_periods (hacienda_id, animal_id) where status = 'active';

call public.declare_farm_table('public.milk_lactation_periods');

-- A lactation may name only one of the caller's own animals.
create policy milk_lactation_periods_insert_animal on public.milk_lactation_periods as restrictive
  for insert to authenticated
  with check (exists (select 1 from public.animals a
                      where a.id = animal_id and a.user_id = (select auth.uid())));
create policy milk_lactation_periods_update_animal on public.milk_lactation_periods as restrictive
  for update to authenticated
  with check (exists (select 1 from public.animals a
                      where a.id = animal_id and a.user_id = (select auth.uid())));

-- One record per animal and day. The total is the database's: the two milkings with a missing
-- one counted as 0. Each milking lies within what the forms accept: 0 to 99 litres in tenths.
create table public.milk_weighing_records (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  animal_id uuid not null references public.animals (id) on delete cascade,
  lactation_id uuid references public.milk_lactation_periods (id) on delete cascade,
  date date not null,
  am_liters numeric,
  pm_liters numeric,
  total_liters numeric generated always as (coalesce(am_liters, 0) + coalesce(pm_liters, 0)) stored,
  calf_size text not null default 'sin_becerro',
  calf_present boolean not null default false,
  milking_type text not null default 'simple',
  notes text,
  created_by_profile_id uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint milk_weighing_records_day_key unique (user_id, animal_id, date),
  constraint milk_weighing_records_am_check
    check (am_liters between 0 and 99 and am_liters = round(am_liters, 1)),
  constraint milk_weighing_records_pm_check
    check (pm_liters between 0 and 99 and pm_liters = round(pm_liters, 1)),
  constraint milk_weighing_records_calf_size_check
    check (calf_size in ('pequeno', 'mediano', 'grande', 'sin_becerro')),
  constraint milk_weighing_records_milking_type_check check (milking_type in ('simple', 'doble')),
  constraint milk_weighing_records_notes_check check (char_length(coalesce(notes, '')) <= 5000)
);

create index milk_weighing_records_farm_date_idx
  on public.milk_weighing_records (user_id, hacienda_id, date desc);
create index milk_weighing_records_lactation_idx
  on public.milk_weighing_records (lactation_id) where lactation_id is not null;

call public.declare_farm_table('public.milk_weighing_records');

-- A weighing names one of the caller's animals, and its lactation (when it has one) is a
-- lactation of that same animal, so a record never hangs from another cow's lactation.
create policy milk_weighing_records_insert_links on public.milk_weighing_records as restrictive
  for insert to authenticated
  with check (exists (select 1 from public.animals a
                      where a.id = animal_id and a.user_id = (select auth.uid()))
              and (lactation_id is null
                   or exists (select 1 from public.milk_lactation_periods l
                              where l.id = milk_weighing_records.lactation_id
                                and l.animal_id = milk_weighing_records.animal_id
                                and l.user_id = (select auth.uid()))));
create policy milk_weighing_records_update_links on public.milk_weighing_records as restrictive
  for update to authenticated
  with check (exists (select 1 from public.animals a
                      where a.id = animal_id and a.user_id = (select auth.uid()))
              and (lactation_id is null
                   or exists (select 1 from public.milk_lactation_periods l
                              where l.id = milk_weighing_records.lactation_id
                                and l.animal_id = milk_weighing_records.animal_id
                                and l.user_id = (select auth.uid()))));
