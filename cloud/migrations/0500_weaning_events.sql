-- Expected weanings: one per birth, kept by the database from the births and the calves; the
-- page only reads them, completes one with weaning_complete and asks for the review work days.

create table public.weaning_events (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  birth_id uuid not null unique references public.births (id) on delete cascade,
  child_animal_id uuid references public.animals (id) on delete set null,
  mother_animal_id uuid references public.animals (id) on delete set null,
  child_code text not null,
  mother_label text,
  birth_date date not null,
  expected_weaning_date date not null,
  actual_weaning_date date,
  status text not null default 'pending',
  notes text,
  activity_id uuid,
  activity_task_id uuid,
  source text not null default 'birth',
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint weaning_events_status_check
    check (status in ('pending', 'due', 'overdue', 'completed', 'cancelled', 'ineligible'))
);

create index weaning_events_farm_open_idx
  on public.weaning_events (hacienda_id, expected_weaning_date)
  where status in ('pending', 'due', 'overdue');
create index weaning_events_child_idx on public.weaning_events (child_animal_id);
create index weaning_events_mother_idx on public.weaning_events (mother_animal_id);

call public.apply_farm_row_rule('public.weaning_events');
revoke all on public.weaning_events from anon, authenticated;
grant select on public.weaning_events to authenticated;
grant all on public.weaning_events to service_role;

create trigger births_weaning_event
  after insert or update on public.births
  for each row execute function public.weaning_follow_birth();

create trigger animals_weaning_event
  after update of status, hacienda_id on public.animals
  for each row
  when (new.status is distinct from old.status or new.hacienda_id is distinct from old.hacienda_id)
  execute function public.weaning_follow_calf();

-- Births and calves recorded before this module get their events, at today's status.
insert into public.weaning_events
  (user_id, hacienda_id, birth_id, child_animal_id, mother_animal_id, child_code, mother_label,
   birth_date, expected_weaning_date, status, source)
select b.user_id, coalesce(a.hacienda_id, b.hacienda_id), b.id, b.child_animal_id,
       b.mother_animal_id, coalesce(b.child_code, a.code, 'legacy-birth-' || b.id),
       nullif(btrim(coalesce(b.mother_id, '')), ''), b.date,
       b.date + public.weaning_days_after_birth(),
       public.weaning_status_for(null, b.date + public.weaning_days_after_birth(), b.condition,
                                 a.status, public.farm_today()),
       'backfill'
from public.births b
left join public.animals a on a.id = b.child_animal_id
where b.deleted_at is null
on conflict (birth_id) do nothing;
