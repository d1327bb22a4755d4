-- The duplicate clean-up deletes repeated birth rows through this function, because the page may
-- only read births. A repeated row is a second record of one birth: its calf and the herd ledger
-- stay as they are, so the calf's ledger movement is let go of its birth before the row goes
-- (otherwise it would follow the row out). What is made from the birth row itself (its weaning
-- event, reproduction cycle, pending parent references) goes with it.
-- Same reach as the clean-up's other deletes, which run under the farm row rule: the caller's
-- own farms, narrowed to the unlocked profile's farms on a paired device. Ids that are not the
-- caller's births of that farm are left alone. Answers how many rows it deleted.
create or replace function public.cleanup_delete_births(p_hacienda_id uuid, p_ids uuid[]) returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_ids uuid[];
  v_count integer;
begin
  perform public.inventory_require_farm(p_hacienda_id);
  if cardinality(coalesce(p_ids, '{}'::uuid[])) > 1000 then
    raise exception 'Demasiados partos en una sola operación (máximo 1000).' using errcode = '54000';
  end if;

  select coalesce(array_agg(b.id), '{}'::uuid[]) into v_ids
  from public.births b
  where b.id = any (coalesce(p_ids, '{}'::uuid[]))
    and b.user_id = v_uid and b.hacienda_id = p_hacienda_id;

  update public.inventory_movements m set birth_id = null
  where m.birth_id = any (v_ids);

  delete from public.births b where b.id = any (v_ids);
  get diagnostics v_count = row_count;
  return v_count;
end
$$;

revoke all on function public.cleanup_delete_births(uuid, uuid[]) from public, anon;
grant execute on function public.cleanup_delete_births(uuid, uuid[]) to authenticated, service_role;
