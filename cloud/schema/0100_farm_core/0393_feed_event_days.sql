-- The dated events of animals in the feed (animal_events), one row each: those of the given animals. `kind` marks the entries ('entrada') and births ('nacimiento'),
-- the events that make an animal's life (other modules mark with 'previo' what may lie before
-- the entry). Days the feed keeps as text that is no date are left
-- out. One of the family of *_event_days functions that each module keeps for its own tables:
-- the checks of an animal's life (as the owner) and public.farm_rule_breaks_dates (as the caller,
-- whose row rules decide what it sees) read them all.
create or replace function public.feed_event_days(p_animal_ids uuid[])
returns table (animal_id uuid, table_name text, row_id text, day date, phrase text, kind text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  return query
  select e.animal_id, 'animal_events'::text, e.id::text, public.iso_day(left(e.occurred_at, 10)),
         coalesce(public.animal_event_phrase(e.event_type), 'el evento'),
         case e.event_type when 'inventory_in' then 'entrada' when 'birth' then 'nacimiento'
                           when 'lactation_start' then 'previo' end
  from public.animal_events e
  where e.animal_id = any (p_animal_ids)
    and public.iso_day(left(e.occurred_at, 10)) is not null;
end
$$;

revoke all on function public.feed_event_days(uuid[]) from public, anon;
grant execute on function public.feed_event_days(uuid[]) to authenticated, service_role;
