-- A farm the caller may work in (theirs, not in the trash); refused otherwise.
create or replace function public.inventory_require_farm(p_hacienda_id uuid) returns text
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_name text;
begin
  select h.nombre into v_name from public.haciendas h
  where h.id = p_hacienda_id and h.user_id = auth.uid()
    and h.id in (select public.owned_hacienda_ids());
  if not found then
    raise exception 'No tienes acceso a esa hacienda.' using errcode = '42501';
  end if;
  return v_name;
end
$$;

revoke all on function public.inventory_require_farm(uuid) from public, anon, authenticated;
