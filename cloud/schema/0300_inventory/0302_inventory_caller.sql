-- The signed-in caller; refused without one.
create or replace function public.inventory_caller() returns uuid
language plpgsql stable set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  return auth.uid();
end
$$;

revoke all on function public.inventory_caller() from public, anon, authenticated;
