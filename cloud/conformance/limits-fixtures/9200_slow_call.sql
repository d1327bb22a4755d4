-- A function that takes as long as it is told: the stand-in for a slow request of a user.
create function public.take_seconds(p_seconds double precision) returns integer
language sql volatile
as $$ select 1 from pg_sleep(p_seconds) $$;
grant execute on function public.take_seconds(double precision) to authenticated;

create table public.limit_notes (
  id bigserial primary key,
  user_id uuid not null default auth.uid(),
  body text not null
);
alter table public.limit_notes enable row level security;
create policy limit_notes_own on public.limit_notes for all to authenticated
  using (user_id = auth.uid()) with check (user_id = auth.uid());
grant select, insert on public.limit_notes to authenticated;
grant usage on sequence public.limit_notes_id_seq to authenticated;
