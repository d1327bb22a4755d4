-- The last-weight report join reads a weighing's weight and day as columns: both are derived
-- from what the feed's writers already store (the payload's weight, the event's day), so every
-- writer fills them without knowing they exist.

alter table public.animal_events
  add column weight numeric generated always as (
    case when event_type = 'weighing' and jsonb_typeof(payload -> 'weight') = 'number'
         then (payload ->> 'weight')::numeric end
  ) stored,
  add column event_date date generated always as (public.iso_day(occurred_at)) stored;

create index animal_events_last_weight_idx
  on public.animal_events (animal_id, event_date desc nulls last)
  where weight is not null;
