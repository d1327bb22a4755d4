-- Refuses, as the same error for every case, a farm that is missing or not the caller's.
create or replace function public.milk_check_farm(p_hacienda_id uuid) returns void
language plpgsql stable set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_hacienda_id is null
     or not exists (select 1 from public.owned_hacienda_ids() f where f = p_hacienda_id) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
end
$$;

revoke all on function public.milk_check_farm(uuid) from public, anon;
grant execute on function public.milk_check_farm(uuid) to authenticated, service_role;
