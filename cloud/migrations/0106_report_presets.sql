-- Named report set-ups: private to their author, or shared with a farm by its owner.
create table public.report_presets (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  module_id text not null,
  name text not null,
  config jsonb not null,
  is_shared boolean not null default false,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint report_presets_module_check check (char_length(module_id) between 1 and 100),
  constraint report_presets_name_check check (btrim(name) <> '' and char_length(name) <= 80),
  constraint report_presets_config_check
    check (jsonb_typeof(config) = 'object' and octet_length(config::text) <= 1000000),
  constraint report_presets_shared_farm_check check (not is_shared or hacienda_id is not null),
  constraint report_presets_owner_key
    unique nulls not distinct (user_id, module_id, hacienda_id, name, is_shared)
);

create index report_presets_farm_idx on public.report_presets (hacienda_id, module_id) where is_shared;

alter table public.report_presets enable row level security;

create policy report_presets_select on public.report_presets for select to authenticated
  using (user_id = (select auth.uid())
         or (is_shared and hacienda_id in (select public.owned_hacienda_ids())));
-- Only the farm's owner shares with the farm.
create policy report_presets_insert on public.report_presets for insert to authenticated
  with check (user_id = (select auth.uid())
              and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids()))
              and (not is_shared or exists (select 1 from public.haciendas h
                                            where h.id = hacienda_id
                                              and h.user_id = (select auth.uid()))));
create policy report_presets_update on public.report_presets for update to authenticated
  using (user_id = (select auth.uid()))
  with check (user_id = (select auth.uid())
              and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids()))
              and (not is_shared or exists (select 1 from public.haciendas h
                                            where h.id = hacienda_id
                                              and h.user_id = (select auth.uid()))));
create policy report_presets_delete on public.report_presets for delete to authenticated
  using (user_id = (select auth.uid()));

revoke all on public.report_presets from anon;
grant select, insert, update, delete on public.report_presets to authenticated;
grant all on public.report_presets to service_role;

-- The presets of one report the caller may see for a farm: their own and the farm's shared ones.
create function public.list_report_presets(p_module text, p_hacienda_id uuid default null)
returns table (
  id uuid, name text, config jsonb, updated_at timestamptz, hacienda_id uuid,
  is_shared boolean, owner_user_id uuid
)
language sql stable security invoker set search_path = ''
as $$
  select p.id, p.name, p.config, p.updated_at, p.hacienda_id, p.is_shared, p.user_id
  from public.report_presets p
  where p.module_id = p_module
    and p.hacienda_id is not distinct from p_hacienda_id
    and (p.user_id = auth.uid() or p.is_shared)
  order by p.is_shared desc, lower(p.name), p.updated_at desc
$$;

-- Saves (or replaces, by name) a preset of the caller and returns it.
create function public.save_report_preset(
  p_module text, p_name text, p_config jsonb, p_hacienda_id uuid default null,
  p_is_shared boolean default false
)
returns table (
  id uuid, name text, config jsonb, updated_at timestamptz, hacienda_id uuid,
  is_shared boolean, owner_user_id uuid
)
language plpgsql security invoker set search_path = ''
as $$
#variable_conflict use_column
declare
  v_uid uuid := auth.uid();
  v_name text := btrim(coalesce(p_name, ''));
  v_shared boolean := coalesce(p_is_shared, false);
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if v_name = '' or char_length(v_name) > 80 then
    raise exception 'El nombre del preset debe tener entre 1 y 80 caracteres' using errcode = '22023';
  end if;
  if p_config is null or jsonb_typeof(p_config) <> 'object' then
    raise exception 'La configuración del preset no es válida' using errcode = '22023';
  end if;
  if p_hacienda_id is not null and not exists (
    select 1 from public.owned_hacienda_ids() as f(hid) where f.hid = p_hacienda_id) then
    raise exception 'La hacienda indicada no existe' using errcode = '42501';
  end if;
  if v_shared and not exists (
    select 1 from public.haciendas h where h.id = p_hacienda_id and h.user_id = v_uid) then
    raise exception 'Sólo el propietario de la hacienda puede crear presets compartidos'
      using errcode = '42501';
  end if;
  return query
  insert into public.report_presets as p (user_id, hacienda_id, module_id, name, config, is_shared)
  values (v_uid, p_hacienda_id, p_module, v_name, p_config, v_shared)
  on conflict (user_id, module_id, hacienda_id, name, is_shared)
  do update set config = excluded.config, updated_at = now()
  returning p.id, p.name, p.config, p.updated_at, p.hacienda_id, p.is_shared, p.user_id;
end
$$;

-- Deletes one of the caller's own presets.
create function public.delete_report_preset(p_id uuid) returns void
language plpgsql security invoker set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  delete from public.report_presets where id = p_id and user_id = auth.uid();
  if not found then
    raise exception 'El preset no existe o no es tuyo' using errcode = 'P0002';
  end if;
end
$$;

revoke all on function public.list_report_presets(text, uuid) from public, anon;
revoke all on function public.save_report_preset(text, text, jsonb, uuid, boolean) from public, anon;
revoke all on function public.delete_report_preset(uuid) from public, anon;
grant execute on function public.list_report_presets(text, uuid) to authenticated, service_role;
grant execute on function public.save_report_preset(text, text, jsonb, uuid, boolean)
  to authenticated, service_role;
grant execute on function public.delete_report_preset(uuid) to authenticated, service_role;
