-- The farms whose rows the caller may reach. Row rules of every farm-scoped table use it,
-- so narrowing access (device sessions, trash) means replacing this one function.
-- A device session reaches only its unlocked profile's live farms. Written in PL/pgSQL
-- so that the device branch may name a function the access band adds later; no device session
-- can exist before then.
create or replace function public.owned_hacienda_ids() returns setof uuid
language plpgsql stable security definer set search_path = ''
as $$
begin
  if auth.device_id() is null then
    return query select h.id from public.haciendas h
                 where h.user_id = auth.uid() and h.deleted_at is null;
  else
    return query select h.id from public.haciendas h
                 where h.user_id = auth.uid() and h.deleted_at is null
                   and h.id in (select public.device_hacienda_ids());
  end if;
end
$$;

revoke all on function public.owned_hacienda_ids() from public, anon;
grant execute on function public.owned_hacienda_ids() to authenticated, service_role;
comment on function public.owned_hacienda_ids() is
  'The farms whose rows the caller may reach; every farm row rule reads it once per statement.';
