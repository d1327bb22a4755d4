-- What the birth of each open event on the board says: one row per open event of the farm
-- (every farm's, given null), by its birth's id, with the birth's fields where the birth is on
-- the same farm and null where it is not (a calf moved to another farm keeps its birth behind).
-- In the board's own order, so that a board cut at its ceiling gets the births of its own events.
-- Runs as the caller, so row security keeps to the caller's events and births.
create or replace function public.weaning_board_births(p_hacienda_id uuid)
returns table (
  birth_id uuid, sex text, animal_type text, condition text, birth_date_confidence text
)
language plpgsql stable set search_path = ''
as $$
begin
  if p_hacienda_id is null then
    return query
    select e.birth_id, b.sex, b.animal_type, b.condition, b.birth_date_confidence
    from public.weaning_events e
    left join public.births b on b.id = e.birth_id
    where e.status in ('pending', 'due', 'overdue')
    order by e.expected_weaning_date, e.ctid;
  else
    return query
    select e.birth_id, b.sex, b.animal_type, b.condition, b.birth_date_confidence
    from public.weaning_events e
    left join public.births b on b.id = e.birth_id and b.hacienda_id = p_hacienda_id
    where e.hacienda_id = p_hacienda_id and e.status in ('pending', 'due', 'overdue')
    order by e.expected_weaning_date, e.ctid;
  end if;
end
$$;

revoke all on function public.weaning_board_births(uuid) from public, anon;
grant execute on function public.weaning_board_births(uuid) to authenticated, service_role;
