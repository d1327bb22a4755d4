-- The health plan (vaccinations, dewormings and other applications by lot), the clinical
-- treatments of single animals and their scheduled doses.

-- Health-plan entries. The page stores dates as yyyy-mm-dd and ids are made here, except when
-- the page re-creates a row that vanished under its old id.
create table public.treatments (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  fecha_aplicacion date not null default current_date,
  cantidad integer not null default 0,
  lote text not null default '',
  tipo text not null default '',
  medicamento text not null default '',
  dias_reaplicacion integer not null default 0,
  fecha_proxima date,
  validacion boolean,
  animal_id uuid references public.animals (id) on delete set null,
  animal_code text,
  diagnostico text,
  descripcion text,
  created_by_profile_id uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted_at timestamptz,
  constraint treatments_cantidad_check check (cantidad >= 0),
  constraint treatments_interval_check check (dias_reaplicacion between 0 and 730),
  constraint treatments_text_length_check check (
    char_length(lote) <= 2000
    and char_length(tipo) <= 200
    and char_length(medicamento) <= 2000
    and char_length(coalesce(animal_code, '')) <= 20000
    and char_length(coalesce(diagnostico, '')) <= 20000
    and char_length(coalesce(descripcion, '')) <= 20000
  )
);

create index treatments_farm_date_idx
  on public.treatments (user_id, hacienda_id, fecha_aplicacion desc) where deleted_at is null;
create index treatments_animal_idx on public.treatments (animal_id) where animal_id is not null;

create trigger treatments_stamp before insert or update on public.treatments
  for each row execute function public.stamp_created_by_profile();
create trigger treatments_keep_owner before update on public.treatments
  for each row execute function public.keep_row_owner();

call public.apply_farm_row_rule('public.treatments');

-- An entry may name only one of the caller's own animals.
create policy treatments_insert_animal on public.treatments as restrictive
  for insert to authenticated
  with check (animal_id is null
              or exists (select 1 from public.animals a
                         where a.id = animal_id and a.user_id = (select auth.uid())));
create policy treatments_update_animal on public.treatments as restrictive
  for update to authenticated
  with check (animal_id is null
              or exists (select 1 from public.animals a
                         where a.id = animal_id and a.user_id = (select auth.uid())));

revoke all on public.treatments from anon;
grant select, insert, update, delete on public.treatments to authenticated;
grant all on public.treatments to service_role;

-- Clinical treatments of one animal. `animal_id` is the code as the user typed it;
-- `animal_uuid` the animal it resolved to.
create table public.active_treatments (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  animal_id text not null default '',
  animal_uuid uuid references public.animals (id) on delete set null,
  animal_type text not null default 'Vacuno',
  lote text not null default '',
  diagnostico text not null default '',
  descripcion text,
  fecha_inicio date not null default current_date,
  duracion_dias integer not null default 1,
  estado text not null default 'activo',
  medicamentos jsonb not null default '[]'::jsonb,
  responsible text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint active_treatments_estado_check
    check (estado in ('activo', 'completado', 'suspendido')),
  constraint active_treatments_medicamentos_check check (jsonb_typeof(medicamentos) = 'array'),
  constraint active_treatments_duracion_check check (duracion_dias between 1 and 365),
  constraint active_treatments_text_length_check check (
    char_length(animal_id) <= 20000
    and char_length(animal_type) <= 200
    and char_length(lote) <= 2000
    and char_length(diagnostico) <= 20000
    and char_length(coalesce(descripcion, '')) <= 20000
    and char_length(coalesce(responsible, '')) <= 2000
  )
);

create index active_treatments_farm_created_idx
  on public.active_treatments (user_id, hacienda_id, created_at desc);
create index active_treatments_animal_idx
  on public.active_treatments (animal_uuid) where animal_uuid is not null;

create trigger active_treatments_keep_owner before update on public.active_treatments
  for each row execute function public.keep_row_owner();

call public.apply_farm_row_rule('public.active_treatments');

create policy active_treatments_insert_animal on public.active_treatments as restrictive
  for insert to authenticated
  with check (animal_uuid is null
              or exists (select 1 from public.animals a
                         where a.id = animal_uuid and a.user_id = (select auth.uid())));
create policy active_treatments_update_animal on public.active_treatments as restrictive
  for update to authenticated
  with check (animal_uuid is null
              or exists (select 1 from public.animals a
                         where a.id = animal_uuid and a.user_id = (select auth.uid())));

revoke all on public.active_treatments from anon;
grant select, insert, update, delete on public.active_treatments to authenticated;
grant all on public.active_treatments to service_role;

-- The scheduled doses of a treatment. They carry no owner: every verb reaches a dose only
-- through a treatment the caller may reach.
create table public.treatment_applications (
  id uuid primary key default gen_random_uuid(),
  treatment_id uuid not null references public.active_treatments (id) on delete cascade,
  fecha timestamptz not null,
  aplicado boolean not null default false,
  notas text,
  created_at timestamptz not null default now(),
  constraint treatment_applications_notas_check
    check (notas is null or char_length(notas) <= 20000)
);

create index treatment_applications_treatment_idx
  on public.treatment_applications (treatment_id, fecha);

alter table public.treatment_applications enable row level security;

create policy treatment_applications_select on public.treatment_applications
  for select to authenticated using (public.treatment_of_caller(treatment_id));
create policy treatment_applications_insert on public.treatment_applications
  for insert to authenticated with check (public.treatment_of_caller(treatment_id));
create policy treatment_applications_update on public.treatment_applications
  for update to authenticated
  using (public.treatment_of_caller(treatment_id))
  with check (public.treatment_of_caller(treatment_id));
create policy treatment_applications_delete on public.treatment_applications
  for delete to authenticated using (public.treatment_of_caller(treatment_id));

revoke all on public.treatment_applications from anon;
grant select, insert, update, delete on public.treatment_applications to authenticated;
grant all on public.treatment_applications to service_role;
