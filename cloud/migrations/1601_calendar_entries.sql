-- Calendar entries: notes, task lists, to-do lists and timed events that a user puts on a day,
-- optionally linked to another record (an animal's notes). Ids are made by the page.
create table public.calendar_entries (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  entry_date date not null,
  format text not null default 'note',
  origin text not null default 'manual',
  related_module text,
  related_entity_id text,
  title text not null default '',
  content text not null default '',
  tasks jsonb not null default '[]'::jsonb,
  event_time time,
  duration_minutes integer,
  color text not null default 'yellow',
  pinned boolean not null default false,
  rotation smallint not null default 0,
  status text not null default 'pending',
  locked boolean not null default false,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  archived_at timestamptz,
  deleted_at timestamptz,
  constraint calendar_entries_tasks_list_check check (jsonb_typeof(tasks) = 'array'),
  constraint calendar_entries_rotation_check check (rotation between -6 and 6),
  constraint calendar_entries_duration_check check (duration_minutes is null or duration_minutes >= 0),
  -- Free texts as typed; only runaway sizes are refused.
  constraint calendar_entries_text_length_check check (
    char_length(title) <= 20000
    and char_length(content) <= 100000
    and char_length(format) <= 40
    and char_length(origin) <= 40
    and char_length(color) <= 40
    and char_length(status) <= 40
    and char_length(coalesce(related_module, '')) <= 200
    and char_length(coalesce(related_entity_id, '')) <= 200
  )
);

-- The month read: a farm's live entries between two days.
create index calendar_entries_month_idx on public.calendar_entries (user_id, hacienda_id, entry_date)
  where archived_at is null and deleted_at is null;
-- The linked-record read: one record's entries, archived ones included, newest day first.
create index calendar_entries_related_idx
  on public.calendar_entries (user_id, related_module, related_entity_id, entry_date desc)
  where deleted_at is null and related_entity_id is not null;

-- A re-save never moves a row to another account nor changes when it was made.
create trigger calendar_entries_keep_owner before update on public.calendar_entries
  for each row execute function public.keep_row_owner();

call public.apply_farm_row_rule('public.calendar_entries');

revoke all on public.calendar_entries from anon;
grant select, insert, update, delete on public.calendar_entries to authenticated;
grant all on public.calendar_entries to service_role;
