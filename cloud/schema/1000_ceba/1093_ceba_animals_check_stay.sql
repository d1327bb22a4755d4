-- A fattening animal's stay keeps its dates in order, whoever writes the row: it enters on or
-- after its birth (the herd animal's, or its birth record's) and not after the farm's today; it
-- leaves on or after its entry, within the herd animal's life and not after today ("La fecha de
-- la venta (01/01/2026) es anterior a la entrada a ceba del animal (07/11/2026)." instead of a
-- list showing "Días −310"); and its entry and exit do not move past the weighings, health
-- events and lot moves already stored for it. Only the dates that change are judged.
create or replace function public.ceba_animals_check_stay() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_entry_changed boolean := tg_op = 'INSERT' or new.entry_date is distinct from old.entry_date
                             or new.animal_uuid is distinct from old.animal_uuid
                             or new.birth_id is distinct from old.birth_id;
  v_exit_changed boolean := tg_op = 'INSERT' or new.exit_date is distinct from old.exit_date
                            or new.status is distinct from old.status
                            or new.animal_uuid is distinct from old.animal_uuid;
  v_exit date := case when new.status <> 'activo' then new.exit_date end;
  v_exit_phrase text := case new.status when 'vendido' then 'la venta' else 'la muerte' end;
  v_born date;
  v_event record;
begin
  if public.farm_time_zone(new.hacienda_id) is null then
    return new;
  end if;
  if v_entry_changed then
    perform public.check_event_in_life(new.animal_uuid, new.hacienda_id, new.entry_date,
                                       'la entrada a ceba');
    if new.animal_uuid is null and new.birth_id is not null then
      select b.date into v_born from public.births b
      where b.id = new.birth_id and b.user_id = new.user_id;
      if new.entry_date < v_born then
        perform public.refuse_life_date(format(
          'La fecha de la entrada a ceba (%s) es anterior al nacimiento del animal (%s).',
          to_char(new.entry_date, 'DD/MM/YYYY'), to_char(v_born, 'DD/MM/YYYY')));
      end if;
    end if;
  end if;
  if v_exit is not null and (v_entry_changed or v_exit_changed) then
    if v_exit_changed then
      perform public.check_event_in_life(new.animal_uuid, new.hacienda_id, v_exit, v_exit_phrase);
    end if;
    if v_exit < new.entry_date then
      perform public.refuse_life_date(format(
        'La fecha de %s (%s) es anterior a la entrada a ceba del animal (%s).',
        v_exit_phrase, to_char(v_exit, 'DD/MM/YYYY'), to_char(new.entry_date, 'DD/MM/YYYY')));
    end if;
  end if;
  if tg_op = 'INSERT' or not (v_entry_changed or v_exit_changed) then
    return new;
  end if;
  select e.day, e.phrase into v_event from public.ceba_stay_event_days(new.id) e
  where e.day < new.entry_date order by e.day limit 1;
  if found then
    perform public.refuse_life_date(format('La fecha de la entrada a ceba (%s) es posterior a %s del %s.',
      to_char(new.entry_date, 'DD/MM/YYYY'), v_event.phrase, to_char(v_event.day, 'DD/MM/YYYY')));
  end if;
  select e.day, e.phrase into v_event from public.ceba_stay_event_days(new.id) e
  where e.day > v_exit order by e.day desc limit 1;
  if found then
    perform public.refuse_life_date(format('La fecha de %s (%s) es anterior a %s del %s.',
      v_exit_phrase, to_char(v_exit, 'DD/MM/YYYY'), v_event.phrase,
      to_char(v_event.day, 'DD/MM/YYYY')));
  end if;
  return new;
end
$$;

revoke all on function public.ceba_animals_check_stay() from public, anon, authenticated;
