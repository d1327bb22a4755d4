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

-- The farms whose rows the caller may reach. Row rules of every farm-scoped table use it,
-- so narrowing access (device sessions, trash) means replacing this one function.
create function public.owned_hacienda_ids() returns setof uuid
language sql stable security definer set search_path = ''
as $$
  select h.id from public.haciendas h
  where h.user_id = auth.uid() and h.deleted_at is null
$$;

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

-- Creates a farm for the caller and returns its id. The first live farm becomes the default.
create function public.create_hacienda_with_check(p_nombre text) returns uuid
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_name text := btrim(coalesce(p_nombre, ''), E' \t\r\n');
  v_has_default boolean;
  v_id uuid;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if v_name = '' then
    v_name := 'Mi Hacienda';
  end if;
  if char_length(v_name) > 100 then
    raise exception 'El nombre de la hacienda no puede superar 100 caracteres'
      using errcode = '22001';
  end if;
  -- two creations at once must not both become the default farm
  perform pg_advisory_xact_lock(hashtextextended('haciendas:' || v_uid::text, 0));
  select exists (
    select 1 from public.haciendas
    where user_id = v_uid and is_default and deleted_at is null
  ) into v_has_default;
  insert into public.haciendas (user_id, nombre, is_default)
  values (v_uid, v_name, not v_has_default)
  returning id into v_id;
  return v_id;
end
$$;

revoke all on function public.create_hacienda_with_check(text) from public, anon;
grant execute on function public.create_hacienda_with_check(text) to authenticated, service_role;
revoke all on function public.owned_hacienda_ids() from public, anon;
grant execute on function public.owned_hacienda_ids() to authenticated, service_role;
