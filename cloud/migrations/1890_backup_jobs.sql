-- A restore of any size runs as a job: the page uploads the file's rows in chunks into the
-- account's own staging table, then one call writes them all in one transaction. Staged rows
-- are the caller's alone: no other account can read, add to or apply them.
create table public.backup_jobs (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  state text not null default 'uploading',
  created_at timestamptz not null default now(),
  -- The last sign of life of its client: a chunk, or a look at the job's state while it waits.
  touched_at timestamptz not null default now(),
  constraint backup_jobs_state_check check (state in ('uploading', 'applied'))
);

create index backup_jobs_user_idx on public.backup_jobs (user_id);

-- One row of the file, normalised by the page: `list` is the backup list it belongs to, `src`
-- the member of the file it came from (a file may hold one list under two names; the apply
-- takes one of them), `ord` its place in that member, from 1.
create table public.backup_job_rows (
  job_id uuid not null references public.backup_jobs (id) on delete cascade,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  list text not null,
  src text not null,
  ord bigint not null,
  rec jsonb not null,
  primary key (job_id, list, src, ord)
);

alter table public.backup_jobs enable row level security;
alter table public.backup_job_rows enable row level security;

create policy backup_jobs_select on public.backup_jobs for select to authenticated
  using (user_id = (select auth.uid()));
create policy backup_jobs_insert on public.backup_jobs for insert to authenticated
  with check (user_id = (select auth.uid()));
create policy backup_jobs_update on public.backup_jobs for update to authenticated
  using (user_id = (select auth.uid())) with check (user_id = (select auth.uid()));
create policy backup_jobs_delete on public.backup_jobs for delete to authenticated
  using (user_id = (select auth.uid()));

create policy backup_job_rows_select on public.backup_job_rows for select to authenticated
  using (user_id = (select auth.uid()));
-- A row goes only into a job of the same account.
create policy backup_job_rows_insert on public.backup_job_rows for insert to authenticated
  with check (user_id = (select auth.uid())
              and exists (select 1 from public.backup_jobs j
                          where j.id = job_id and j.user_id = (select auth.uid())));
create policy backup_job_rows_delete on public.backup_job_rows for delete to authenticated
  using (user_id = (select auth.uid()));

revoke all on public.backup_jobs, public.backup_job_rows from anon;
-- Jobs change only through their functions; staged rows are read by the caller's own apply.
grant select, insert, update, delete on public.backup_jobs to authenticated;
grant select, insert, delete on public.backup_job_rows to authenticated;
grant all on public.backup_jobs, public.backup_job_rows to service_role;
