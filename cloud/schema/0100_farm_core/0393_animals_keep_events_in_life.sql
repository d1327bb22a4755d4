-- When an animal's birth, exit or status changes, the events a module already stored for it must
-- still lie within its life: a death dated before a stored weighing, or a birth dated after it,
-- is refused with both dates ("La fecha de la muerte (01/05/2026) es anterior al pesaje del
-- 10/05/2026."). Each module attaches it to the animals for its own tables, naming its
-- *_event_days function (such as public.feed_event_days) as the argument; a birth in those lists
-- is the life's own start and is not judged; an entry, and what was reported of the animal's past
-- as it arrived ('previo'), only against the birth.
create or replace function public.animals_keep_events_in_life() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_life record;
  v_event record;
  v_start date;
begin
  if public.farm_time_zone(new.hacienda_id) is null then
    return new;
  end if;
  v_life := public.animal_life(new);
  v_start := coalesce(v_life.born, v_life.entered);
  if v_start is not null then
    execute format(
      'select e.day, e.phrase from %s(null, $1) e
       where e.kind is distinct from ''nacimiento''
         and e.day < case when e.kind in (''entrada'', ''previo'') then $2 else $3 end
       order by e.day limit 1', tg_argv[0]::regproc)
      into v_event using new.id, v_life.born, v_start;
    if v_event.day is not null then
      if v_life.born is null then
        perform public.refuse_life_date(format(
          'Sin fecha de nacimiento, la vida del animal empieza en su entrada (%s), posterior a %s del %s.',
          to_char(v_start, 'DD/MM/YYYY'), v_event.phrase, to_char(v_event.day, 'DD/MM/YYYY')));
      end if;
      perform public.refuse_life_date(format('La fecha de nacimiento (%s) es posterior a %s del %s.',
        to_char(v_life.born, 'DD/MM/YYYY'), v_event.phrase, to_char(v_event.day, 'DD/MM/YYYY')));
    end if;
  end if;
  if v_life.ended is not null then
    execute format(
      'select e.day, e.phrase from %s(null, $1) e
       where e.kind is distinct from ''nacimiento'' and e.day > $2
       order by e.day desc limit 1', tg_argv[0]::regproc)
      into v_event using new.id, v_life.ended;
    if v_event.day is not null then
      perform public.refuse_life_date(format('La fecha de %s (%s) es anterior a %s del %s.',
        v_life.end_phrase, to_char(v_life.ended, 'DD/MM/YYYY'), v_event.phrase,
        to_char(v_event.day, 'DD/MM/YYYY')));
    end if;
  end if;
  return new;
end
$$;

revoke all on function public.animals_keep_events_in_life() from public, anon, authenticated;
