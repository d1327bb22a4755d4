-- The fattening events of herd animals, of the given animals (see
-- public.feed_event_days): the entry into fattening of each fattening animal that is a herd
-- animal, its exit once it has left, and its weighings, health events and lot moves.
create or replace function public.ceba_event_days(p_animal_ids uuid[])
returns table (animal_id uuid, table_name text, row_id text, day date, phrase text, kind text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  return query
  with stays as (
    select c.* from public.ceba_animals c
    where c.animal_uuid = any (p_animal_ids)
      and c.animal_uuid is not null and c.deleted_at is null
  )
  select c.animal_uuid, 'ceba_animals'::text, c.id::text, c.entry_date, 'la entrada a ceba'::text,
         null::text
  from stays c
  union all
  select c.animal_uuid, 'ceba_animals', c.id::text, c.exit_date,
         case c.status when 'vendido' then 'la venta' else 'la muerte' end, null
  from stays c where c.status <> 'activo' and c.exit_date is not null
  union all
  select c.animal_uuid, e.table_name, e.row_id, e.day, e.phrase, null
  from stays c cross join lateral public.ceba_stay_event_days(c.id) e;
end
$$;

revoke all on function public.ceba_event_days(uuid[]) from public, anon;
grant execute on function public.ceba_event_days(uuid[]) to authenticated, service_role;
