-- An animal's own dates keep its life in order, whoever writes the row: it is not born after
-- its farm's today, it does not leave after it, and it does not leave before it was born (or
-- entered the herd): "La fecha de la muerte (01/12/2026) es anterior al nacimiento del animal
-- (11/12/2026)." Only the dates that change are judged, so an older record that breaks the rule
-- can still be edited otherwise. The events already stored are kept within the life by the
-- modules' own triggers (public.animals_keep_events_in_life).
create or replace function public.animals_check_life() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_zone text := public.farm_time_zone(new.hacienda_id);
  v_today date;
  v_life record;
  v_birth_changed boolean;
  v_exit_changed boolean;
begin
  if v_zone is null then
    return new;
  end if;
  v_today := (public.farm_now() at time zone v_zone)::date;
  v_birth_changed := tg_op = 'INSERT' or new.birth_date is distinct from old.birth_date;
  v_exit_changed := tg_op = 'INSERT' or new.exit_date is distinct from old.exit_date
                    or new.status is distinct from old.status;

  if v_birth_changed and new.birth_date > v_today then
    perform public.refuse_life_date(format(
      'La fecha de nacimiento (%s) no puede ser posterior a hoy (%s).',
      to_char(new.birth_date, 'DD/MM/YYYY'), to_char(v_today, 'DD/MM/YYYY')));
  end if;
  -- An animal still in the herd has no end to judge: the common write stops here.
  if new.status = 'activo' or new.exit_date is null or not (v_birth_changed or v_exit_changed) then
    return new;
  end if;
  v_life := public.animal_life(new);
  if v_exit_changed and v_life.ended > v_today then
    perform public.refuse_life_date(format('La fecha de %s (%s) no puede ser posterior a hoy (%s).',
      v_life.end_phrase, to_char(v_life.ended, 'DD/MM/YYYY'), to_char(v_today, 'DD/MM/YYYY')));
  end if;
  if v_life.ended < coalesce(v_life.born, v_life.entered) then
    if v_exit_changed or new.birth_date is null then
      perform public.refuse_life_date(format('La fecha de %s (%s) es anterior a %s del animal (%s).',
        v_life.end_phrase, to_char(v_life.ended, 'DD/MM/YYYY'),
        case when v_life.born is not null then 'el nacimiento' else 'la entrada' end,
        to_char(coalesce(v_life.born, v_life.entered), 'DD/MM/YYYY')));
    end if;
    perform public.refuse_life_date(format('La fecha de nacimiento (%s) es posterior a %s del animal (%s).',
      to_char(new.birth_date, 'DD/MM/YYYY'), v_life.end_phrase,
      to_char(v_life.ended, 'DD/MM/YYYY')));
  end if;
  return new;
end
$$;

revoke all on function public.animals_check_life() from public, anon, authenticated;
