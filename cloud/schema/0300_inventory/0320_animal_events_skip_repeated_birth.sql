create or replace function public.animal_events_skip_repeated_birth() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  if exists (select 1 from public.animal_events e
             where e.event_type = 'birth' and e.user_id = new.user_id
               and e.source_id = new.source_id) then
    return null;
  end if;
  return new;
end
$$;

revoke all on function public.animal_events_skip_repeated_birth() from public, anon, authenticated;
