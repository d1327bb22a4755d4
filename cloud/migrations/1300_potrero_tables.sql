-- The pasture document of a farm: its plan, its pastures, the lots grazing them, the history of
-- lot moves and the notes pinned on the map. The page writes it whole through
-- save_potrero_document (1301) and reads the five tables directly.

-- One plan per user and farm. The unique key keeps a second "default" row from ever existing,
-- which would make every load and save of the farm fail.
create table public.potrero_maps (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  name text not null default 'default',
  dxf_data jsonb,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint potrero_maps_one_per_farm unique nulls not distinct (user_id, hacienda_id, name)
);

call public.declare_farm_table('public.potrero_maps');

-- Pastures carry the ids the page makes for them.
create table public.potreros (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  map_id uuid references public.potrero_maps (id) on delete set null,
  nombre text not null,
  color text not null default '#22c55e',
  polygon jsonb,
  position jsonb,
  dxf_entity_ids jsonb,
  area_hectareas numeric,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint potreros_nombre_check check (btrim(nombre) <> '')
);

create index potreros_farm_idx on public.potreros (user_id, hacienda_id, nombre);

call public.declare_farm_table('public.potreros');

-- A lot grazing a pasture goes with the pasture.
create table public.potrero_assignments (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  potrero_id text not null references public.potreros (id) on delete cascade,
  lote text not null,
  fecha_entrada date,
  fecha_rotacion_programada date,
  notas text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create index potrero_assignments_farm_idx
  on public.potrero_assignments (user_id, hacienda_id, fecha_entrada desc);
create index potrero_assignments_potrero_idx on public.potrero_assignments (potrero_id);

call public.declare_farm_table('public.potrero_assignments');

-- The history outlives its pastures: a removed pasture leaves null where its id was.
create table public.potrero_rotation_history (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  lote text not null,
  potrero_origen_id text references public.potreros (id) on delete set null,
  potrero_destino_id text references public.potreros (id) on delete set null,
  fecha date,
  dias_en_potrero integer not null default 0,
  created_at timestamptz not null default now()
);

create index potrero_rotation_history_farm_idx
  on public.potrero_rotation_history (user_id, hacienda_id, fecha desc, created_at desc);
create index potrero_rotation_history_origen_idx
  on public.potrero_rotation_history (potrero_origen_id) where potrero_origen_id is not null;
create index potrero_rotation_history_destino_idx
  on public.potrero_rotation_history (potrero_destino_id) where potrero_destino_id is not null;

call public.declare_farm_table('public.potrero_rotation_history');

-- Marker ids are "marcador_" and the creation time in milliseconds, so two farms (or two users)
-- can make the same id: a marker is keyed by user, farm and id.
create table public.potrero_markers (
  id text not null,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  titulo text not null,
  descripcion text,
  icono text not null default '📍',
  tipo text not null default 'nota',
  estado text not null default 'pendiente',
  fecha date,
  position jsonb not null,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint potrero_markers_pkey primary key (user_id, hacienda_id, id),
  constraint potrero_markers_titulo_check check (btrim(titulo) <> ''),
  constraint potrero_markers_tipo_check
    check (tipo in ('nota', 'trabajo_actual', 'trabajo_programado')),
  constraint potrero_markers_estado_check
    check (estado in ('pendiente', 'en_progreso', 'completado'))
);

create index potrero_markers_farm_idx on public.potrero_markers (user_id, hacienda_id, created_at desc);

call public.declare_farm_table('public.potrero_markers');
