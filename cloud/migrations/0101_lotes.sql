-- Lots: named groups of animals within a farm.
create table public.lotes (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  nombre text not null,
  descripcion text,
  color text not null default '#3b82f6',
  tipo text not null default 'custom',
  capacidad integer,
  activo boolean not null default true,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint lotes_nombre_check check (btrim(nombre) <> '' and char_length(nombre) <= 100),
  constraint lotes_descripcion_check check (descripcion is null or char_length(descripcion) <= 2000),
  constraint lotes_color_check check (color ~ '^#[0-9A-Fa-f]{6}$'),
  constraint lotes_tipo_check check (tipo in ('produccion', 'ceba', 'cria', 'seca', 'custom')),
  constraint lotes_capacidad_check check (capacidad is null or capacidad >= 0),
  constraint lotes_user_hacienda_nombre_key unique nulls not distinct (user_id, hacienda_id, nombre)
);

create index lotes_name_lookup_idx on public.lotes (user_id, hacienda_id, lower(btrim(nombre)));

alter table public.lotes enable row level security;

create policy lotes_select on public.lotes for select to authenticated
  using (user_id = (select auth.uid())
         and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));
create policy lotes_insert on public.lotes for insert to authenticated
  with check (user_id = (select auth.uid())
              and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));
create policy lotes_update on public.lotes for update to authenticated
  using (user_id = (select auth.uid())
         and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())))
  with check (user_id = (select auth.uid())
              and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));
create policy lotes_delete on public.lotes for delete to authenticated
  using (user_id = (select auth.uid())
         and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));

revoke all on public.lotes from anon;
grant select, insert, update, delete on public.lotes to authenticated;
grant all on public.lotes to service_role;
