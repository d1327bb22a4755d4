-- Deletes the caller's births among the ids, in the caller's own farms; others are left alone.
create or replace function public.delete_demo_births(p_ids uuid[]) returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_count integer;
begin
  delete from public.births b
  where b.id = any (coalesce(p_ids, '{}'::uuid[]))
    and b.user_id = v_uid
    and b.hacienda_id in (select h.id from public.haciendas h
                          where h.user_id = v_uid and h.id in (select public.owned_hacienda_ids()));
  get diagnostics v_count = row_count;
  return v_count;
end
$$;

revoke all on function public.delete_demo_births(uuid[]) from public, anon;
grant execute on function public.delete_demo_births(uuid[]) to authenticated, service_role;
