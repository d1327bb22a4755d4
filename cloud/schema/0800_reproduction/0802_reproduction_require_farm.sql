-- A farm the caller may work in; refused otherwise.
create or replace function public.reproduction_require_farm(p_hacienda_id uuid) returns void
language plpgsql stable security definer set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  if p_hacienda_id is null or not exists (
    select 1 from public.haciendas h
    where h.id = p_hacienda_id and h.user_id = auth.uid()
      and h.id in (select public.owned_hacienda_ids())) then
    raise exception 'No tienes acceso a esa hacienda.' using errcode = '42501';
  end if;
end
$$;

revoke all on function public.reproduction_require_farm(uuid) from public, anon, authenticated;
