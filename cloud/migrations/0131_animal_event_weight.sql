-- The last-weight report join reads a weighing's weight and day as columns: both are derived
-- from what the feed's writers already store (the payload's weight, the event's day), so every
-- writer fills them without knowing they exist.

-- The calendar day of an ISO yyyy-mm-dd text, or null for any other text (a typed day the page
-- could not read, an impossible date), so an odd day never refuses the event.
create function public.iso_day(p_text text) returns date
language plpgsql immutable strict set search_path = ''
as $$
begin
  if p_text !~ '^\d{4}-\d{2}-\d{2}$' then
    return null;
  end if;
  return make_date(substr(p_text, 1, 4)::integer, substr(p_text, 6, 2)::integer,
                   substr(p_text, 9, 2)::integer);
exception when others then
  return null;
end
$$;

alter table public.animal_events
  add column weight numeric generated always as (
    case when event_type = 'weighing' and jsonb_typeof(payload -> 'weight') = 'number'
         then (payload ->> 'weight')::numeric end
  ) stored,
  add column event_date date generated always as (public.iso_day(occurred_at)) stored;

create index animal_events_last_weight_idx
  on public.animal_events (animal_id, event_date desc nulls last)
  where weight is not null;

-- Every writer of the feed computes the column, so the roles that write events may call it.
revoke all on function public.iso_day(text) from public, anon;
grant execute on function public.iso_day(text) to authenticated, service_role;
