-- The recorded deaths of the given animals (animal_deaths), as dated events (see
-- public.feed_event_days).
create or replace function public.death_event_days(p_animal_ids uuid[])
returns table (animal_id uuid, table_name text, row_id text, day date, phrase text, kind text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  return query
  select d.animal_id, 'animal_deaths'::text, d.id::text, d.date, 'la muerte'::text, null::text
  from public.animal_deaths d
  where d.animal_id = any (p_animal_ids)
    and d.deleted_at is null;
end
$$;

revoke all on function public.death_event_days(uuid[]) from public, anon;
grant execute on function public.death_event_days(uuid[]) to authenticated, service_role;
