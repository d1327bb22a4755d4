-- Brings the open events of one account (or of all, given null) to today's status.
-- Each open event takes its status on its own farm's today.
create or replace function public.weaning_refresh_statuses(p_user_id uuid default null) returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_count integer;
begin
  with farm_days as (
    select h.id, public.farm_today(h.id) as today from public.haciendas h
    where p_user_id is null or h.user_id = p_user_id
    union all
    select null::uuid, public.farm_today(null::uuid)
  )
  update public.weaning_events w
  set status = public.weaning_status_for(w.status, w.expected_weaning_date, b.condition,
                                         a.status, d.today),
      updated_at = now()
  from public.births b, public.animals a, farm_days d
  where b.id = w.birth_id and a.id = b.child_animal_id
    and d.id is not distinct from w.hacienda_id
    and (p_user_id is null or w.user_id = p_user_id)
    and w.status in ('pending', 'due', 'overdue')
    and w.status <> public.weaning_status_for(w.status, w.expected_weaning_date, b.condition,
                                              a.status, d.today);
  get diagnostics v_count = row_count;
  return v_count;
end
$$;

revoke all on function public.weaning_refresh_statuses(uuid) from public, anon, authenticated;
