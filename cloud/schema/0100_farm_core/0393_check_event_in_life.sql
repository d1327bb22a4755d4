-- Refuses an event of an animal dated outside the animal's life (public.animal_life) or after
-- its farm's today, in the words the page shows beside the date: "La fecha del pesaje
-- (01/12/2026) es anterior al nacimiento del animal (11/12/2026)." p_phrase names the event with
-- its article ("el pesaje"). p_kind marks the events judged otherwise: an entry ('entrada'),
-- which makes the life itself, and what a farmer reports of an animal's past as it arrives
-- ('previo': a service reckoned back from the months of gestation, a calving from the months in
-- milk) are judged against the birth alone; a birth ('nacimiento') only against today.
-- A plan (a next dose, an expected calving) is no event and never comes here.
-- An animal or a farm that is not the caller's is left alone, for the row rule to refuse without
-- telling anything about it; so is a day that could not be read.
create or replace function public.check_event_in_life(
  p_animal_id uuid, p_hacienda_id uuid, p_day date, p_phrase text, p_kind text default null
) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_animal public.animals;
  v_zone text;
  v_today date;
  v_life record;
  v_start date;
begin
  if p_day is null then
    return;
  end if;
  v_zone := public.farm_time_zone(p_hacienda_id);
  if v_zone is null then
    return;
  end if;
  v_today := (public.farm_now() at time zone v_zone)::date;
  if p_day > v_today then
    perform public.refuse_life_date(format('La fecha de %s (%s) no puede ser posterior a hoy (%s).',
      p_phrase, to_char(p_day, 'DD/MM/YYYY'), to_char(v_today, 'DD/MM/YYYY')));
  end if;
  if p_animal_id is null or p_kind is not distinct from 'nacimiento' then
    return;
  end if;
  select * into v_animal from public.animals a
  where a.id = p_animal_id and (a.user_id = auth.uid() or auth.uid() is null);
  if not found then
    return;
  end if;
  v_life := public.animal_life(v_animal);
  v_start := case when p_kind in ('entrada', 'previo') then v_life.born
                  else coalesce(v_life.born, v_life.entered) end;
  if p_day < v_start then
    perform public.refuse_life_date(format('La fecha de %s (%s) es anterior a %s del animal (%s).',
      p_phrase, to_char(p_day, 'DD/MM/YYYY'),
      case when v_life.born is not null then 'el nacimiento' else 'la entrada' end,
      to_char(v_start, 'DD/MM/YYYY')));
  end if;
  if p_day > v_life.ended then
    perform public.refuse_life_date(format('La fecha de %s (%s) es posterior a %s del animal (%s).',
      p_phrase, to_char(p_day, 'DD/MM/YYYY'), v_life.end_phrase,
      to_char(v_life.ended, 'DD/MM/YYYY')));
  end if;
end
$$;

revoke all on function public.check_event_in_life(uuid, uuid, date, text, text)
  from public, anon, authenticated;
