-- The herd ledger (movements of head counts per lot and owner), births and recorded deaths.
-- Stock is never stored: the page folds the ledger.

create table public.inventory_movements (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  date date not null default current_date,
  quantity numeric not null default 0,
  lote text,
  owner text,
  action text,
  observation text,
  weight numeric,
  sex text,
  animal_type text,
  created_by_profile_id uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted_at timestamptz,
  -- Free texts as typed (a partner's name may be long); only runaway sizes are refused.
  constraint inventory_movements_text_length_check check (
    char_length(coalesce(lote, '')) <= 20000
    and char_length(coalesce(owner, '')) <= 20000
    and char_length(coalesce(action, '')) <= 200
    and char_length(coalesce(sex, '')) <= 200
    and char_length(coalesce(animal_type, '')) <= 20000
    and char_length(coalesce(observation, '')) <= 100000
  )
);

create index inventory_movements_farm_date_idx
  on public.inventory_movements (user_id, hacienda_id, date desc) where deleted_at is null;

create trigger inventory_movements_stamp before insert or update on public.inventory_movements
  for each row execute function public.stamp_created_by_profile();
create trigger inventory_movements_keep_owner before update on public.inventory_movements
  for each row execute function public.keep_row_owner();

call public.apply_farm_row_rule('public.inventory_movements');

revoke all on public.inventory_movements from anon;
grant select, insert, update, delete on public.inventory_movements to authenticated;
grant all on public.inventory_movements to service_role;

-- Births: written by the birth functions only; the page reads them.
create table public.births (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  date date not null default current_date,
  sex text not null default 'hembra',
  child_code text,
  child_animal_id uuid references public.animals (id) on delete set null,
  mother_id text,
  father_id text,
  mother_animal_id uuid references public.animals (id) on delete set null,
  father_animal_id uuid references public.animals (id) on delete set null,
  animal_type text not null default 'vacuno',
  weight numeric,
  condition text not null default 'Sano',
  observation text,
  photo_path text,
  birth_date_confidence text not null default 'verified',
  created_by_profile_id uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted_at timestamptz,
  constraint births_confidence_check
    check (birth_date_confidence in ('verified', 'estimated', 'legacy')),
  constraint births_weight_check check (weight is null or weight >= 0)
);

create index births_farm_date_idx on public.births (user_id, hacienda_id, date desc)
  where deleted_at is null;
create index births_child_idx on public.births (child_animal_id) where child_animal_id is not null;
create index births_mother_idx on public.births (mother_animal_id) where mother_animal_id is not null;
create index births_father_idx on public.births (father_animal_id) where father_animal_id is not null;

create trigger births_stamp before insert or update on public.births
  for each row execute function public.stamp_created_by_profile();
create trigger births_keep_owner before update on public.births
  for each row execute function public.keep_row_owner();

-- The rule decides which rows; the grants leave the page reading only.
call public.apply_farm_row_rule('public.births');
revoke all on public.births from anon, authenticated;
grant select on public.births to authenticated;
grant all on public.births to service_role;

-- Deaths of individual animals, one row per death; written by the exit and death functions.
create table public.animal_deaths (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  animal_id uuid not null references public.animals (id) on delete cascade,
  date date not null default current_date,
  cause text,
  notes text,
  created_by_profile_id uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted_at timestamptz
);

create index animal_deaths_farm_date_idx on public.animal_deaths (user_id, hacienda_id, date desc)
  where deleted_at is null;
create index animal_deaths_animal_idx on public.animal_deaths (animal_id);

create trigger animal_deaths_stamp before insert or update on public.animal_deaths
  for each row execute function public.stamp_created_by_profile();
create trigger animal_deaths_keep_owner before update on public.animal_deaths
  for each row execute function public.keep_row_owner();

call public.apply_farm_row_rule('public.animal_deaths');
revoke all on public.animal_deaths from anon, authenticated;
grant select on public.animal_deaths to authenticated;
grant all on public.animal_deaths to service_role;

-- When and how an animal left the herd, kept by the exit function.
alter table public.animals add column exit_date date;
alter table public.animals add column exit_metadata jsonb;
