-- The recorded deaths of animals (animal_deaths), as dated events of one animal or of one farm's
-- animals (see public.feed_event_days).
create or replace function public.death_event_days(p_hacienda_id uuid, p_animal_id uuid)
returns table (animal_id uuid, table_name text, row_id text, day date, phrase text, kind text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  return query
  select d.animal_id, 'animal_deaths'::text, d.id::text, d.date, 'la muerte'::text, null::text
  from public.animal_deaths d
  where (p_animal_id is null or d.animal_id = p_animal_id)
    and (p_hacienda_id is null or d.hacienda_id = p_hacienda_id)
    and d.deleted_at is null;
end
$$;

revoke all on function public.death_event_days(uuid, uuid) from public, anon;
grant execute on function public.death_event_days(uuid, uuid) to authenticated, service_role;
