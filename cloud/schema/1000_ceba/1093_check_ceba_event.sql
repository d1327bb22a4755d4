-- Refuses an event of a fattening animal (a weighing, a health event, a lot move, a sale) dated
-- outside its stay in fattening, from its entry to its exit once it has left, or outside the
-- life of the herd animal it is, or after its farm's today: "La fecha del pesaje (01/12/2026) es
-- anterior a la entrada a ceba del animal (07/12/2026)." A next due date is a plan and never
-- comes here. A fattening animal or a farm that is not the caller's is left alone, for the row
-- rule to refuse without telling anything about it.
create or replace function public.check_ceba_event(
  p_ceba_animal_id uuid, p_hacienda_id uuid, p_day date, p_phrase text
) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_ceba public.ceba_animals;
begin
  if p_day is null or public.farm_time_zone(p_hacienda_id) is null then
    return;
  end if;
  select * into v_ceba from public.ceba_animals c
  where c.id = p_ceba_animal_id and (c.user_id = auth.uid() or auth.uid() is null);
  perform public.check_event_in_life(v_ceba.animal_uuid, p_hacienda_id, p_day, p_phrase);
  if v_ceba.id is null then
    return;
  end if;
  if p_day < v_ceba.entry_date then
    perform public.refuse_life_date(format(
      'La fecha de %s (%s) es anterior a la entrada a ceba del animal (%s).',
      p_phrase, to_char(p_day, 'DD/MM/YYYY'), to_char(v_ceba.entry_date, 'DD/MM/YYYY')));
  end if;
  if v_ceba.status <> 'activo' and p_day > v_ceba.exit_date then
    perform public.refuse_life_date(format('La fecha de %s (%s) es posterior a %s del animal (%s).',
      p_phrase, to_char(p_day, 'DD/MM/YYYY'),
      case v_ceba.status when 'vendido' then 'la venta' else 'la muerte' end,
      to_char(v_ceba.exit_date, 'DD/MM/YYYY')));
  end if;
end
$$;

revoke all on function public.check_ceba_event(uuid, uuid, date, text) from public, anon, authenticated;
