-- When an update changes animals' births, exits or statuses, the events a module already stored
-- for them must still lie within their lives: a death dated before a stored weighing, or a birth
-- dated after it, is refused with both dates ("La fecha de la muerte (01/05/2026) es anterior al
-- pesaje del 10/05/2026."), the animal's code first when the update changed several. Each module
-- attaches it to the animals for its own tables, naming its *_event_days function (such as
-- public.feed_event_days) as the argument. It runs once per statement over the animals it
-- changed, so an exit of a whole lot asks each module once. A birth in those lists is the life's
-- own start and is not judged; an entry, and what was reported of the animal's past as it
-- arrived ('previo'), only against the birth. Animals of a farm that is not the caller's are
-- left to the row rule.
create or replace function public.animals_keep_events_in_life() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_ids uuid[];
  v_codes text[];
  v_born date[];
  v_start date[];
  v_ended date[];
  v_end_phrase text[];
  v_break record;
  v_who text := '';
begin
  select array_agg(n.id), array_agg(n.code), array_agg(l.born),
         array_agg(coalesce(l.born, l.entered)), array_agg(l.ended), array_agg(l.end_phrase)
    into v_ids, v_codes, v_born, v_start, v_ended, v_end_phrase
  from new_rows n
  join old_rows o on o.id = n.id
  cross join lateral public.animal_life(n) l
  where (n.birth_date is distinct from o.birth_date or n.exit_date is distinct from o.exit_date
         or n.status is distinct from o.status)
    and public.farm_time_zone(n.hacienda_id) is not null;
  if v_ids is null then
    return null;
  end if;

  execute format(
    'select c.code, c.born, c.start, c.ended, c.end_phrase, e.day, e.phrase,
            e.day > c.ended as after_end
     from unnest($1, $2, $3, $4, $5, $6) as c(id, code, born, start, ended, end_phrase)
     join %s($1) e on e.animal_id = c.id
     where e.kind is distinct from ''nacimiento''
       and (e.day < case when e.kind in (''entrada'', ''previo'') then c.born else c.start end
            or e.day > c.ended)
     order by c.code, e.day limit 1', tg_argv[0]::regproc)
    into v_break using v_ids, v_codes, v_born, v_start, v_ended, v_end_phrase;
  if v_break.day is null then
    return null;
  end if;
  if cardinality(v_ids) > 1 then
    v_who := v_break.code || ': ';
  end if;
  if v_break.after_end then
    perform public.refuse_life_date(format('%sLa fecha de %s (%s) es anterior a %s del %s.',
      v_who, v_break.end_phrase, to_char(v_break.ended, 'DD/MM/YYYY'), v_break.phrase,
      to_char(v_break.day, 'DD/MM/YYYY')));
  end if;
  if v_break.born is null then
    perform public.refuse_life_date(format(
      '%sSin fecha de nacimiento, la vida del animal empieza en su entrada (%s), posterior a %s del %s.',
      v_who, to_char(v_break.start, 'DD/MM/YYYY'), v_break.phrase,
      to_char(v_break.day, 'DD/MM/YYYY')));
  end if;
  perform public.refuse_life_date(format('%sLa fecha de nacimiento (%s) es posterior a %s del %s.',
    v_who, to_char(v_break.born, 'DD/MM/YYYY'), v_break.phrase, to_char(v_break.day, 'DD/MM/YYYY')));
  return null;
end
$$;

revoke all on function public.animals_keep_events_in_life() from public, anon, authenticated;
