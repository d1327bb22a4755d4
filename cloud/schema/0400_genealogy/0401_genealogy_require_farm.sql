-- Refuses a farm the caller may not reach; null means none chosen and is let through.
create or replace function public.genealogy_require_farm(p_hacienda_id uuid) returns void
language plpgsql stable security definer set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  if p_hacienda_id is not null
     and not exists (select 1 from public.owned_hacienda_ids() f where f = p_hacienda_id) then
    raise exception 'No tienes acceso a esa hacienda.' using errcode = '42501';
  end if;
end
$$;

revoke all on function public.genealogy_require_farm(uuid) from public, anon;
grant execute on function public.genealogy_require_farm(uuid) to authenticated, service_role;
