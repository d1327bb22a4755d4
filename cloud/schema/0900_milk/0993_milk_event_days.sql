-- The milk events of females, of the given animals (see
-- public.feed_event_days): the start (which may predate the entry, 'previo') and the dry-off of
-- each lactation and each day's weighing.
create or replace function public.milk_event_days(p_animal_ids uuid[])
returns table (animal_id uuid, table_name text, row_id text, day date, phrase text, kind text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  return query
  select l.animal_id, 'milk_lactation_periods'::text, l.id::text, l.calving_date,
         'el inicio de la lactancia'::text, 'previo'::text
  from public.milk_lactation_periods l
  where l.animal_id = any (p_animal_ids)
  union all
  select l.animal_id, 'milk_lactation_periods', l.id::text, l.dry_off_date, 'el secado', null
  from public.milk_lactation_periods l
  where l.animal_id = any (p_animal_ids)
    and l.dry_off_date is not null
  union all
  -- Through the animal's owner, so the weighings' key (user, animal, date) finds them.
  select w.animal_id, 'milk_weighing_records', w.id::text, w.date, 'el pesaje de leche', null
  from public.animals a
  join public.milk_weighing_records w on w.user_id = a.user_id and w.animal_id = a.id
  where a.id = any (p_animal_ids);
end
$$;

revoke all on function public.milk_event_days(uuid[]) from public, anon;
grant execute on function public.milk_event_days(uuid[]) to authenticated, service_role;
