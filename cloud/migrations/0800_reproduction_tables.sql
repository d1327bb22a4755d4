-- Reproduction: one cycle per calving of a cow or buffalo cow, its events, the field palpations,
-- the registered pregnancies and the farm's reproduction parameters. The cycle logic lives in the
-- functions of 0801 (see reproduction_cycles.md); events are written only by them.

create table public.reproduction_cycles (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  mother_animal_id uuid not null references public.animals (id) on delete cascade,
  birth_id uuid not null references public.births (id) on delete cascade,
  species text not null default 'vacuno',
  calving_date date not null,
  waiting_period_days integer not null default 0,
  cycle_status text not null default 'postparto',
  pregnancy_status text not null default 'open',
  conception_service_event_id uuid,
  conception_date date,
  open_days integer not null default 0,
  postpartum_days integer not null default 0,
  next_heat_due_date date,
  next_check_due_date date,
  next_reproduction_due_date date,
  next_reproduction_action text,
  activity_id uuid,
  activity_task_id text,
  notes text,
  closed_at timestamptz,
  created_by_profile_id uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted_at timestamptz,
  constraint reproduction_cycles_birth_key unique (birth_id),
  constraint reproduction_cycles_species_check check (species in ('vacuno', 'bufalo')),
  constraint reproduction_cycles_status_check check (cycle_status in (
    'postparto', 'apta_servicio', 'en_celo', 'servida', 'chequeo_pendiente', 'prenada', 'abierta',
    'cerrada')),
  constraint reproduction_cycles_pregnancy_check
    check (pregnancy_status in ('open', 'suspected', 'confirmed', 'loss', 'unknown')),
  constraint reproduction_cycles_closed_check check ((cycle_status = 'cerrada') = (closed_at is not null)),
  constraint reproduction_cycles_notes_check check (char_length(coalesce(notes, '')) <= 2000)
);

create index reproduction_cycles_farm_idx on public.reproduction_cycles (hacienda_id, calving_date desc)
  where deleted_at is null;
create index reproduction_cycles_mother_idx on public.reproduction_cycles (mother_animal_id, calving_date desc);

create trigger reproduction_cycles_stamp before insert or update on public.reproduction_cycles
  for each row execute function public.stamp_created_by_profile();
create trigger reproduction_cycles_keep_owner before update on public.reproduction_cycles
  for each row execute function public.keep_row_owner();

call public.apply_farm_row_rule('public.reproduction_cycles');
revoke all on public.reproduction_cycles from anon, authenticated;
grant select, insert, update, delete on public.reproduction_cycles to authenticated;
grant all on public.reproduction_cycles to service_role;

-- The mother of a cycle the page writes must be the caller's animal on the same farm.
create policy reproduction_cycles_insert_mother on public.reproduction_cycles as restrictive
  for insert to authenticated
  with check (exists (select 1 from public.animals a
                      where a.id = reproduction_cycles.mother_animal_id
                        and a.hacienda_id = reproduction_cycles.hacienda_id));
create policy reproduction_cycles_update_mother on public.reproduction_cycles as restrictive
  for update to authenticated
  with check (exists (select 1 from public.animals a
                      where a.id = reproduction_cycles.mother_animal_id
                        and a.hacienda_id = reproduction_cycles.hacienda_id));

create table public.reproduction_events (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  cycle_id uuid not null references public.reproduction_cycles (id) on delete cascade,
  mother_animal_id uuid not null references public.animals (id) on delete cascade,
  event_type text not null,
  event_date date not null,
  service_mode text,
  sire_animal_id uuid references public.animals (id) on delete set null,
  sire_label text,
  pregnancy_check_method text,
  pregnancy_check_result text,
  linked_service_event_id uuid references public.reproduction_events (id) on delete set null,
  notes text,
  semen_code text,
  semen_breed text,
  semen_origin text,
  donor_mother_id uuid references public.animals (id) on delete set null,
  recipient_mother_id uuid references public.animals (id) on delete set null,
  embryo_code text,
  loss_gestational_age_days integer,
  loss_cause text,
  loss_treatment text,
  created_by_profile_id uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted_at timestamptz,
  constraint reproduction_events_type_check
    check (event_type in ('heat', 'service', 'pregnancy_check', 'pregnancy_loss', 'cycle_note')),
  constraint reproduction_events_mode_check
    check (service_mode is null or service_mode in ('natural', 'ia', 'te', 'fiv')),
  constraint reproduction_events_method_check check (pregnancy_check_method is null or
    pregnancy_check_method in ('ultrasound', 'palpation', 'pag_blood', 'pag_milk', 'other')),
  constraint reproduction_events_result_check check (pregnancy_check_result is null or
    pregnancy_check_result in ('positive', 'negative', 'inconclusive')),
  constraint reproduction_events_loss_age_check
    check (loss_gestational_age_days is null or loss_gestational_age_days between 0 and 320)
);

create index reproduction_events_cycle_idx on public.reproduction_events (cycle_id, event_date, created_at);
create index reproduction_events_mother_idx on public.reproduction_events (mother_animal_id, event_date desc);
create index reproduction_events_farm_idx on public.reproduction_events (hacienda_id, event_date desc);

create trigger reproduction_events_stamp before insert or update on public.reproduction_events
  for each row execute function public.stamp_created_by_profile();
create trigger reproduction_events_keep_owner before update on public.reproduction_events
  for each row execute function public.keep_row_owner();

-- Read-only for the page: reproduction_register_event writes events and refreshes the cycle.
call public.apply_farm_row_rule('public.reproduction_events');
revoke all on public.reproduction_events from anon, authenticated;
grant select on public.reproduction_events to authenticated;
grant all on public.reproduction_events to service_role;

create table public.pregnancy_records (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  mother_animal_id uuid not null references public.animals (id) on delete cascade,
  sire_animal_id uuid references public.animals (id) on delete set null,
  service_date date not null,
  expected_calving_date date not null,
  status text not null default 'active',
  sire_label text,
  notes text,
  created_by_profile_id uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted_at timestamptz,
  constraint pregnancy_records_status_check check (status in ('active', 'parto', 'perdida', 'replaced')),
  constraint pregnancy_records_text_check
    check (char_length(coalesce(sire_label, '')) <= 200 and char_length(coalesce(notes, '')) <= 2000)
);

create index pregnancy_records_farm_idx on public.pregnancy_records (hacienda_id, status, expected_calving_date);
create index pregnancy_records_mother_idx on public.pregnancy_records (mother_animal_id, created_at desc);

create trigger pregnancy_records_stamp before insert or update on public.pregnancy_records
  for each row execute function public.stamp_created_by_profile();
create trigger pregnancy_records_keep_owner before update on public.pregnancy_records
  for each row execute function public.keep_row_owner();

call public.apply_farm_row_rule('public.pregnancy_records');
revoke all on public.pregnancy_records from anon, authenticated;
grant select, insert, update, delete on public.pregnancy_records to authenticated;
grant all on public.pregnancy_records to service_role;

create policy pregnancy_records_animals on public.pregnancy_records as restrictive
  for insert to authenticated
  with check (
    exists (select 1 from public.animals a
            where a.id = pregnancy_records.mother_animal_id and a.hacienda_id = pregnancy_records.hacienda_id)
    and (pregnancy_records.sire_animal_id is null or exists (select 1 from public.animals a
            where a.id = pregnancy_records.sire_animal_id and a.hacienda_id = pregnancy_records.hacienda_id)));
create policy pregnancy_records_animals_update on public.pregnancy_records as restrictive
  for update to authenticated
  with check (
    exists (select 1 from public.animals a
            where a.id = pregnancy_records.mother_animal_id and a.hacienda_id = pregnancy_records.hacienda_id)
    and (pregnancy_records.sire_animal_id is null or exists (select 1 from public.animals a
            where a.id = pregnancy_records.sire_animal_id and a.hacienda_id = pregnancy_records.hacienda_id)));

create table public.palpation_records (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  animal_id uuid not null references public.animals (id) on delete cascade,
  palpation_date date not null,
  result text not null,
  gestation_months numeric,
  cycle_id uuid references public.reproduction_cycles (id) on delete set null,
  pregnancy_id uuid references public.pregnancy_records (id) on delete set null,
  notes text,
  created_by_profile_id uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted_at timestamptz,
  constraint palpation_records_result_check check (result in ('prenada', 'vacia')),
  constraint palpation_records_months_check
    check (gestation_months is null or gestation_months between 0 and 12),
  constraint palpation_records_notes_check check (char_length(coalesce(notes, '')) <= 2000)
);

create index palpation_records_farm_idx on public.palpation_records (hacienda_id, palpation_date desc, created_at desc);
create index palpation_records_animal_idx on public.palpation_records (animal_id, palpation_date desc);

create trigger palpation_records_stamp before insert or update on public.palpation_records
  for each row execute function public.stamp_created_by_profile();
create trigger palpation_records_keep_owner before update on public.palpation_records
  for each row execute function public.keep_row_owner();

create trigger palpation_records_date before insert or update on public.palpation_records
  for each row execute function public.palpation_records_check_date();

call public.apply_farm_row_rule('public.palpation_records');
revoke all on public.palpation_records from anon, authenticated;
grant select, insert, update, delete on public.palpation_records to authenticated;
grant all on public.palpation_records to service_role;

-- The palpated animal, and the cycle and pregnancy a palpation names, are the caller's on its farm.
create policy palpation_records_links on public.palpation_records as restrictive
  for insert to authenticated
  with check (
    exists (select 1 from public.animals a
            where a.id = palpation_records.animal_id and a.hacienda_id = palpation_records.hacienda_id)
    and (palpation_records.cycle_id is null or exists (select 1 from public.reproduction_cycles c
            where c.id = palpation_records.cycle_id and c.hacienda_id = palpation_records.hacienda_id))
    and (palpation_records.pregnancy_id is null or exists (select 1 from public.pregnancy_records p
            where p.id = palpation_records.pregnancy_id and p.hacienda_id = palpation_records.hacienda_id)));
create policy palpation_records_links_update on public.palpation_records as restrictive
  for update to authenticated
  with check (
    exists (select 1 from public.animals a
            where a.id = palpation_records.animal_id and a.hacienda_id = palpation_records.hacienda_id)
    and (palpation_records.cycle_id is null or exists (select 1 from public.reproduction_cycles c
            where c.id = palpation_records.cycle_id and c.hacienda_id = palpation_records.hacienda_id))
    and (palpation_records.pregnancy_id is null or exists (select 1 from public.pregnancy_records p
            where p.id = palpation_records.pregnancy_id and p.hacienda_id = palpation_records.hacienda_id)));

-- The caller's reproduction parameters: one row per farm and at most one account-wide row
-- (hacienda_id null). Nulls count as one value in the key, so the page's upsert on
-- (user_id, hacienda_id) finds the account-wide row too. The values are kept as sent; readers
-- round and clamp them into their ranges.
create table public.reproduction_config (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  vacuno_vwp_days numeric,
  bufala_vwp_days numeric,
  estrus_cycle_days numeric,
  first_pregnancy_check_days numeric,
  pregnancy_recheck_days numeric,
  visibility_window_days numeric,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create unique index reproduction_config_owner_key
  on public.reproduction_config (user_id, hacienda_id) nulls not distinct;

create trigger reproduction_config_keep_owner before update on public.reproduction_config
  for each row execute function public.keep_row_owner();

call public.apply_farm_row_rule('public.reproduction_config');
revoke all on public.reproduction_config from anon, authenticated;
grant select, insert, update, delete on public.reproduction_config to authenticated;
grant all on public.reproduction_config to service_role;
