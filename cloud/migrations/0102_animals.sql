-- The herd: one row per animal of a farm.
create table public.animals (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  code text not null,
  display_name text,
  animal_type text not null default 'vacuno',
  sex text not null default 'desconocido',
  status text not null default 'activo',
  birth_date date,
  birth_date_confidence text,
  origin text,
  notes text,
  breed text,
  color_markings text,
  physical_marks text,
  entry_weight numeric,
  current_weight numeric,
  current_lote text,
  current_lote_id uuid references public.lotes (id) on delete set null,
  current_potrero_id uuid,
  merged_into uuid references public.animals (id) on delete set null,
  photo_url text,
  mother_animal_id uuid references public.animals (id) on delete set null,
  father_animal_id uuid references public.animals (id) on delete set null,
  birth_record_id uuid,
  chip_code text,
  practical_code text,
  owner text,
  created_by_profile_id uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted_at timestamptz,
  constraint animals_code_check check (btrim(code) <> '' and char_length(code) <= 100),
  constraint animals_sex_check check (sex in ('macho', 'hembra', 'desconocido')),
  constraint animals_status_check
    check (status in ('activo', 'vendido', 'muerto', 'transferido', 'desconocido')),
  constraint animals_text_length_check check (
    char_length(coalesce(display_name, '')) <= 200
    and char_length(coalesce(animal_type, '')) <= 40
    and char_length(coalesce(chip_code, '')) <= 100
    and char_length(coalesce(practical_code, '')) <= 100
    and char_length(coalesce(breed, '')) <= 200
    and char_length(coalesce(color_markings, '')) <= 500
    and char_length(coalesce(physical_marks, '')) <= 2000
    and char_length(coalesce(current_lote, '')) <= 100
    and char_length(coalesce(owner, '')) <= 200
    and char_length(coalesce(notes, '')) <= 20000
  ),
  constraint animals_weight_check check (
    (entry_weight is null or entry_weight >= 0) and (current_weight is null or current_weight >= 0)
  )
);

-- An ear tag names one live animal per account; merged and deleted records free it.
create unique index animals_user_code_live_unique on public.animals (user_id, code)
  where deleted_at is null;
create index animals_farm_code_idx on public.animals (user_id, hacienda_id, code)
  where deleted_at is null;
create index animals_lote_idx on public.animals (current_lote_id) where current_lote_id is not null;
create index animals_mother_idx on public.animals (mother_animal_id) where mother_animal_id is not null;
create index animals_father_idx on public.animals (father_animal_id) where father_animal_id is not null;
create index animals_merged_into_idx on public.animals (merged_into) where merged_into is not null;

alter table public.animals enable row level security;

create policy animals_select on public.animals for select to authenticated
  using (user_id = (select auth.uid())
         and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));
create policy animals_insert on public.animals for insert to authenticated
  with check (user_id = (select auth.uid())
              and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));
create policy animals_update on public.animals for update to authenticated
  using (user_id = (select auth.uid())
         and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())))
  with check (user_id = (select auth.uid())
              and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));
create policy animals_delete on public.animals for delete to authenticated
  using (user_id = (select auth.uid())
         and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));

revoke all on public.animals from anon;
grant select, insert, update, delete on public.animals to authenticated;
grant all on public.animals to service_role;
