-- The herd's shared history, and the extra identifiers of an animal.
create table public.animal_events (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  animal_id uuid not null references public.animals (id) on delete cascade,
  event_type text not null,
  occurred_at date not null default current_date,
  source_module text not null,
  source_id text,
  payload jsonb not null default '{}'::jsonb,
  notes text,
  created_at timestamptz not null default now(),
  constraint animal_events_event_type_check check (char_length(event_type) between 1 and 64),
  constraint animal_events_source_module_check check (char_length(source_module) between 1 and 64),
  constraint animal_events_payload_check check (jsonb_typeof(payload) = 'object'),
  constraint animal_events_notes_check check (notes is null or char_length(notes) <= 20000)
);

create index animal_events_animal_idx on public.animal_events (animal_id, occurred_at desc);
create index animal_events_farm_idx on public.animal_events (user_id, hacienda_id, occurred_at desc);

alter table public.animal_events enable row level security;

create policy animal_events_select on public.animal_events for select to authenticated
  using (user_id = (select auth.uid())
         and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));
create policy animal_events_insert on public.animal_events for insert to authenticated
  with check (user_id = (select auth.uid())
              and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids()))
              and exists (select 1 from public.animals a
                          where a.id = animal_id and a.user_id = (select auth.uid())));
create policy animal_events_update on public.animal_events for update to authenticated
  using (user_id = (select auth.uid())
         and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())))
  with check (user_id = (select auth.uid())
              and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids()))
              and exists (select 1 from public.animals a
                          where a.id = animal_id and a.user_id = (select auth.uid())));
create policy animal_events_delete on public.animal_events for delete to authenticated
  using (user_id = (select auth.uid())
         and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));

revoke all on public.animal_events from anon;
grant select, insert, update, delete on public.animal_events to authenticated;
grant all on public.animal_events to service_role;

create table public.animal_identifiers (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  animal_id uuid not null references public.animals (id) on delete cascade,
  identifier text not null,
  identifier_type text,
  created_at timestamptz not null default now(),
  constraint animal_identifiers_identifier_check
    check (btrim(identifier) <> '' and char_length(identifier) <= 100),
  constraint animal_identifiers_animal_identifier_key unique (animal_id, identifier)
);

create index animal_identifiers_lookup_idx on public.animal_identifiers (user_id, lower(identifier));

alter table public.animal_identifiers enable row level security;

create policy animal_identifiers_select on public.animal_identifiers for select to authenticated
  using (user_id = (select auth.uid()));
create policy animal_identifiers_insert on public.animal_identifiers for insert to authenticated
  with check (user_id = (select auth.uid())
              and exists (select 1 from public.animals a
                          where a.id = animal_id and a.user_id = (select auth.uid())));
create policy animal_identifiers_update on public.animal_identifiers for update to authenticated
  using (user_id = (select auth.uid()))
  with check (user_id = (select auth.uid())
              and exists (select 1 from public.animals a
                          where a.id = animal_id and a.user_id = (select auth.uid())));
create policy animal_identifiers_delete on public.animal_identifiers for delete to authenticated
  using (user_id = (select auth.uid()));

revoke all on public.animal_identifiers from anon;
grant select, insert, update, delete on public.animal_identifiers to authenticated;
grant all on public.animal_identifiers to service_role;
