-- The dated events of one fattening animal's stay: its weighings, health events and lot moves.
-- A health event's next due date is a plan, not an event.
create or replace function public.ceba_stay_event_days(p_ceba_animal_id uuid)
returns table (table_name text, row_id text, day date, phrase text)
language sql stable security invoker set search_path = ''
as $$
  select 'ceba_weighings'::text, w.id::text, w.date, 'el pesaje'::text
  from public.ceba_weighings w where w.animal_id = p_ceba_animal_id
  union all
  select 'ceba_health_events', h.id::text, h.date, 'el evento sanitario'
  from public.ceba_health_events h where h.animal_id = p_ceba_animal_id
  union all
  select 'ceba_lot_transfers', t.id::text, t.date, 'el cambio de lote'
  from public.ceba_lot_transfers t where t.animal_id = p_ceba_animal_id
$$;

revoke all on function public.ceba_stay_event_days(uuid) from public, anon;
grant execute on function public.ceba_stay_event_days(uuid) to authenticated, service_role;
