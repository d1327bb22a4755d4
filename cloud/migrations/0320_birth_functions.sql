-- Births: one call saves a calving with its calf, its parent links and its ledger movement, one
-- call deletes it with everything that hangs from it. The page only reads births, the queue of
-- parent references and the calf movements; these functions are the only writers.

-- The database's "today": the local calendar date, unless a test run fixed it. Only the
-- database owner can write the fixed date; the page can neither read nor change it.
create table public.farm_clock (
  id boolean primary key default true check (id),
  fixed_today date
);
alter table public.farm_clock enable row level security;
revoke all on public.farm_clock from public, anon, authenticated;

-- Parent references a birth could not link to one animal, with the animals that matched.
create table public.genealogy_resolution_queue (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  birth_id uuid references public.births (id) on delete cascade,
  relation_type text not null,
  raw_reference text not null,
  status text not null default 'pending',
  candidate_animal_ids uuid[] not null default '{}',
  resolved_animal_id uuid references public.animals (id) on delete set null,
  notes text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  resolved_at timestamptz,
  deleted_at timestamptz,
  constraint genealogy_resolution_queue_relation_check
    check (relation_type in ('mother', 'father', 'child')),
  constraint genealogy_resolution_queue_status_check
    check (status in ('pending', 'resolved', 'discarded'))
);

create index genealogy_resolution_queue_farm_idx
  on public.genealogy_resolution_queue (user_id, hacienda_id, created_at)
  where deleted_at is null and status = 'pending';
create index genealogy_resolution_queue_birth_idx on public.genealogy_resolution_queue (birth_id);

call public.apply_farm_row_rule('public.genealogy_resolution_queue');
revoke all on public.genealogy_resolution_queue from anon, authenticated;
grant select on public.genealogy_resolution_queue to authenticated;
grant all on public.genealogy_resolution_queue to service_role;

-- The calf's "Nacimiento" movement points at its birth, so it follows edits and deletion.
alter table public.inventory_movements
  add column birth_id uuid references public.births (id) on delete cascade;
create unique index inventory_movements_one_per_birth
  on public.inventory_movements (birth_id) where birth_id is not null;

-- One "birth" event per birth. Older pages write it again after the save; such a repeat is
-- dropped here, so the feed keeps the one the birth function wrote and keeps up to date.
delete from public.animal_events e
using public.animal_events newer
where e.event_type = 'birth' and newer.event_type = 'birth'
  and e.source_id is not null and e.source_id = newer.source_id and e.user_id = newer.user_id
  and (e.created_at, e.id) < (newer.created_at, newer.id);
create unique index animal_events_one_birth_event
  on public.animal_events (user_id, source_id) where event_type = 'birth' and source_id is not null;

create trigger animal_events_skip_repeated_birth
  before insert on public.animal_events
  for each row when (new.event_type = 'birth' and new.source_id is not null)
  execute function public.animal_events_skip_repeated_birth();
