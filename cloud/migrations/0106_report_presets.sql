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
