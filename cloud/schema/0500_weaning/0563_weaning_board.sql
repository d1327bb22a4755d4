-- The weaning board's events: the farm's open events (every farm's, given null), earliest
-- expected first. Runs as the caller, so row security keeps to the caller's events. Their births'
-- fields come from weaning_board_births, read beside this one on another connection: joining them
-- here made one connection do the join, the sort of the wider rows and the whole answer's JSON
-- while the other waited idle.
create or replace function public.weaning_board(p_hacienda_id uuid)
returns table (
  id uuid, birth_id uuid, child_animal_id uuid, mother_animal_id uuid, child_code text,
  mother_label text, birth_date date, expected_weaning_date date, actual_weaning_date date,
  status text, notes text, activity_id uuid, activity_task_id uuid, source text
)
language plpgsql stable set search_path = ''
as $$
begin
  -- Two statements rather than one "or": each keeps its own plan on the open-events index.
  -- Ties keep the order the index gives them, as the board listed them before.
  if p_hacienda_id is null then
    return query
    select e.id, e.birth_id, e.child_animal_id, e.mother_animal_id, e.child_code, e.mother_label,
           e.birth_date, e.expected_weaning_date, e.actual_weaning_date, e.status, e.notes,
           e.activity_id, e.activity_task_id, e.source
    from public.weaning_events e
    where e.status in ('pending', 'due', 'overdue')
    order by e.expected_weaning_date, e.ctid;
  else
    return query
    select e.id, e.birth_id, e.child_animal_id, e.mother_animal_id, e.child_code, e.mother_label,
           e.birth_date, e.expected_weaning_date, e.actual_weaning_date, e.status, e.notes,
           e.activity_id, e.activity_task_id, e.source
    from public.weaning_events e
    where e.hacienda_id = p_hacienda_id and e.status in ('pending', 'due', 'overdue')
    order by e.expected_weaning_date, e.ctid;
  end if;
end
$$;

revoke all on function public.weaning_board(uuid) from public, anon;
grant execute on function public.weaning_board(uuid) to authenticated, service_role;
