-- Locks the listed animals and refuses unless every one is a live, active animal of the farm.
create or replace function public.inventory_lock_active_animals(p_ids uuid[], p_hacienda_id uuid) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_found integer;
begin
  select count(*) into v_found from (
    select 1 from public.animals
    where id = any (p_ids) and user_id = auth.uid() and hacienda_id = p_hacienda_id
      and deleted_at is null and status = 'activo'
    order by id
    for update
  ) locked;
  if v_found <> cardinality(p_ids) then
    raise exception 'Uno o más animales no están activos en esta hacienda.' using errcode = '42501';
  end if;
end
$$;

revoke all on function public.inventory_lock_active_animals(uuid[], uuid) from public, anon, authenticated;
