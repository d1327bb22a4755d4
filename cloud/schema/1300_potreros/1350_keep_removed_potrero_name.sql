-- The trigger nulls the reference itself as it keeps the name, as the foreign key would after the
-- delete: a row it changed would otherwise still name a pasture removed earlier in the same
-- statement when its key is checked.
create or replace function public.keep_removed_potrero_name() returns trigger
language plpgsql security invoker set search_path = ''
as $$
begin
  update public.potrero_rotation_history h
     set potrero_origen_nombre = old.nombre, potrero_origen_id = null
   where h.potrero_origen_id = old.id;
  update public.potrero_rotation_history h
     set potrero_destino_nombre = old.nombre, potrero_destino_id = null
   where h.potrero_destino_id = old.id;
  return old;
end
$$;

revoke all on function public.keep_removed_potrero_name() from public, anon, authenticated;
