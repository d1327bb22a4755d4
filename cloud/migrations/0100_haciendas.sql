-- Farms of an account. Every farm-scoped row of the other tables points here.
create table public.haciendas (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  nombre text not null,
  logo_url text,
  use_custom_logo boolean not null default false,
  rif_id text,
  is_default boolean not null default false,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted_at timestamptz,
  constraint haciendas_nombre_check check (char_length(btrim(nombre)) between 1 and 100),
  constraint haciendas_rif_id_check check (rif_id is null or char_length(rif_id) <= 40),
  -- a 2 MB image as a data URL, with room for its prefix
  constraint haciendas_logo_url_check check (logo_url is null or octet_length(logo_url) <= 3000000)
);

create index haciendas_user_live_idx on public.haciendas (user_id) where deleted_at is null;

alter table public.haciendas enable row level security;

create policy haciendas_select on public.haciendas for select to authenticated
  using (user_id = (select auth.uid()) and deleted_at is null);
create policy haciendas_insert on public.haciendas for insert to authenticated
  with check (user_id = (select auth.uid()) and deleted_at is null);
-- Moving a farm to the trash goes through its own functions, never a plain update.
create policy haciendas_update on public.haciendas for update to authenticated
  using (user_id = (select auth.uid()) and deleted_at is null)
  with check (user_id = (select auth.uid()) and deleted_at is null);

-- Farm rows are never deleted by hand: the trash functions do it.
revoke all on public.haciendas from anon, authenticated;
grant select, insert, update on public.haciendas to authenticated;
grant all on public.haciendas to service_role;
