-- A table of the signed-in user's notes, and a way to lose the connection while a write
-- commits: a note with the body 'cortar' ends its own session from a trigger that runs at
-- COMMIT, so the client cannot know whether the write was stored.
create table public.input_notes (
  id bigserial primary key,
  user_id uuid not null default auth.uid(),
  body text not null
);
alter table public.input_notes enable row level security;
create policy input_notes_own on public.input_notes for all to authenticated
  using (user_id = auth.uid()) with check (user_id = auth.uid());
grant select, insert on public.input_notes to authenticated;
grant usage on sequence public.input_notes_id_seq to authenticated;

create function public.cut_connection_at_commit() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  if new.body = 'cortar' then
    perform pg_terminate_backend(pg_backend_pid());
  end if;
  return null;
end
$$;
create constraint trigger input_notes_cut after insert on public.input_notes
  deferrable initially deferred for each row execute function public.cut_connection_at_commit();
