-- The sign with which the ledger counts a movement's action, as the page's movementSign gives it:
-- +1 for a birth or any entry, -1 for a death or any exit, 0 for anything else.
create or replace function public.inventory_movement_sign(p_action text) returns integer
language sql immutable set search_path = ''
as $$
  select case
    when lower(coalesce(p_action, '')) = 'nacimiento'
         or lower(coalesce(p_action, '')) like '%entrada%' then 1
    when lower(coalesce(p_action, '')) = 'muerte'
         or lower(coalesce(p_action, '')) like '%salida%' then -1
    else 0 end
$$;

revoke all on function public.inventory_movement_sign(text) from public, anon, authenticated;
