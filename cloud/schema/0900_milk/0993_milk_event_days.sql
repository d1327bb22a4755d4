-- The milk events of females, of one animal or of one farm's animals (see
-- public.feed_event_days): the start (which may predate the entry, 'previo') and the dry-off of
-- each lactation and each day's weighing.
create or replace function public.milk_event_days(p_hacienda_id uuid, p_animal_id uuid)
returns table (animal_id uuid, table_name text, row_id text, day date, phrase text, kind text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  return query
  select l.animal_id, 'milk_lactation_periods'::text, l.id::text, l.calving_date,
         'el inicio de la lactancia'::text, 'previo'::text
  from public.milk_lactation_periods l
  where (p_animal_id is null or l.animal_id = p_animal_id)
    and (p_hacienda_id is null or l.hacienda_id = p_hacienda_id)
  union all
  select l.animal_id, 'milk_lactation_periods', l.id::text, l.dry_off_date, 'el secado', null
  from public.milk_lactation_periods l
  where (p_animal_id is null or l.animal_id = p_animal_id)
    and (p_hacienda_id is null or l.hacienda_id = p_hacienda_id)
    and l.dry_off_date is not null
  union all
  select w.animal_id, 'milk_weighing_records', w.id::text, w.date, 'el pesaje de leche', null
  from public.milk_weighing_records w
  where (p_animal_id is null or w.animal_id = p_animal_id)
    and (p_hacienda_id is null or w.hacienda_id = p_hacienda_id);
end
$$;

revoke all on function public.milk_event_days(uuid, uuid) from public, anon;
grant execute on function public.milk_event_days(uuid, uuid) to authenticated, service_role;
