-- A female is in one lactation at a time: at most one open lactation, and her lactations never
-- overlap, whoever writes them (a second "Nueva Lactación" made the control sheet list her twice
-- and the lactation report count her litres twice). A lactation runs from its calving to the day
-- it was dried off (that day belongs to the next one), an open one with no dry-off date on; a
-- closed one without a dry-off date is taken as its calving day only. Only a new lactation or a
-- change of its animal, dates or status is judged, so older rows can still be edited otherwise.
create or replace function public.milk_lactation_periods_check_overlap() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_other public.milk_lactation_periods;
begin
  if tg_op = 'UPDATE'
     and (new.animal_id, new.calving_date, new.dry_off_date, new.status)
         is not distinct from (old.animal_id, old.calving_date, old.dry_off_date, old.status) then
    return new;
  end if;
  if new.dry_off_date is not null and new.calving_date is not null
     and new.dry_off_date < new.calving_date then
    raise exception 'La fecha de secado (%) no puede ser anterior al parto (%).',
      to_char(new.dry_off_date, 'DD/MM/YYYY'), to_char(new.calving_date, 'DD/MM/YYYY')
      using errcode = '23514';
  end if;

  -- One check per animal at a time, so two saves cannot both open a lactation.
  perform pg_advisory_xact_lock(hashtextextended('milk-lactation:' || new.animal_id::text, 0));

  if new.status = 'active' then
    select * into v_other from public.milk_lactation_periods l
    where l.animal_id = new.animal_id and l.id <> new.id and l.status = 'active'
    order by l.calving_date desc
    limit 1;
    if found then
      raise exception 'Esta hembra ya está en lactación desde el %. Registra su secado antes de abrir otra.',
        to_char(v_other.calving_date, 'DD/MM/YYYY')
        using errcode = '23514';
    end if;
  end if;

  select * into v_other from public.milk_lactation_periods l
  where l.animal_id = new.animal_id and l.id <> new.id
    and public.milk_lactation_span(l.calving_date, l.dry_off_date, l.status)
        && public.milk_lactation_span(new.calving_date, new.dry_off_date, new.status)
  order by l.calving_date
  limit 1;
  if found then
    raise exception 'Esta lactación se superpone con otra de la misma hembra (%).',
      case when v_other.dry_off_date is not null
           then 'del ' || to_char(v_other.calving_date, 'DD/MM/YYYY') || ' al '
                || to_char(v_other.dry_off_date, 'DD/MM/YYYY')
           when v_other.status = 'active'
           then 'abierta desde el ' || to_char(v_other.calving_date, 'DD/MM/YYYY')
           else 'del ' || to_char(v_other.calving_date, 'DD/MM/YYYY') end
      using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.milk_lactation_periods_check_overlap() from public, anon, authenticated;
