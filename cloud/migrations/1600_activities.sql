-- Work days ("jornadas"): a dated list of tasks with notes. The page keeps the ones users make;
-- the weaning and reproduction functions write the ones whose tasks they generate. `date` stays
-- dd/mm/yyyy text, day and month zero-padded, because the calendar matches that exact text.
create table public.activities (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  date text not null,
  title text not null default '',
  tasks jsonb not null default '[]'::jsonb,
  notes text default '',
  status text not null default 'pending',
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted_at timestamptz,
  constraint activities_tasks_list_check check (jsonb_typeof(tasks) = 'array'),
  -- Free texts as typed; only runaway sizes are refused.
  constraint activities_text_length_check check (
    char_length(date) <= 40
    and char_length(title) <= 20000
    and char_length(coalesce(notes, '')) <= 100000
    and char_length(status) <= 40
  )
);

-- The screen reads every work day of a farm, newest date text first; the generating functions
-- look a farm's work day up by its date.
create index activities_farm_date_idx on public.activities (user_id, hacienda_id, date desc);

create trigger activities_keep_owner before update on public.activities
  for each row execute function public.keep_row_owner();

call public.apply_farm_row_rule('public.activities');

revoke all on public.activities from anon;
grant select, insert, update, delete on public.activities to authenticated;
grant all on public.activities to service_role;
