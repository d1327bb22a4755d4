-- A weighing in the feed carries a weight, above 0, as the weight form asks ("Peso (kg) *"). A
-- weight kept as text by an older writer is no number to judge; the readers pass over it.
create or replace function public.animal_events_check_weighing() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if tg_op = 'UPDATE' and new.payload is not distinct from old.payload
     and new.event_type is not distinct from old.event_type then
    return new;
  end if;
  if coalesce(jsonb_typeof(new.payload -> 'weight'), 'null') = 'null'
     or (jsonb_typeof(new.payload -> 'weight') = 'number'
         and (new.payload ->> 'weight')::numeric <= 0) then
    raise exception 'El peso debe ser mayor que cero.' using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.animal_events_check_weighing() from public, anon, authenticated;
