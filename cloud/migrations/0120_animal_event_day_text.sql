-- An event keeps its day as the page normalised it: an ISO date, or a typed day the page could
-- not read as one. As a date column the second kind was refused and the event lost.
alter table public.animal_events
  alter column occurred_at drop default;
alter table public.animal_events
  alter column occurred_at type text using to_char(occurred_at, 'YYYY-MM-DD');
alter table public.animal_events
  alter column occurred_at set default to_char(current_date, 'YYYY-MM-DD'),
  add constraint animal_events_occurred_at_check
    check (char_length(btrim(occurred_at)) between 1 and 100);
