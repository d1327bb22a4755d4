-- A lot move names its pastures by id, and removing a pasture leaves null where its id was, so a
-- move into a pasture removed since read as a release ("→ Salida"). Each move now also keeps the
-- name of a pasture at the moment that pasture is removed: the history can still say where the
-- lot went. The references are nulled as before; the names are written only here, by the
-- database, whichever way the pasture is removed.
alter table public.potrero_rotation_history
  add column potrero_origen_nombre text,
  add column potrero_destino_nombre text;

-- The trigger nulls the reference itself as it keeps the name, as the foreign key would after the
-- delete: a row it changed would otherwise still name a pasture removed earlier in the same
-- statement when its key is checked.
create function public.keep_removed_potrero_name() returns trigger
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

-- Before the delete, while the rows still name the pasture.
create trigger potreros_keep_name_in_history before delete on public.potreros
  for each row execute function public.keep_removed_potrero_name();

-- A helper of the trigger, not for the page.
revoke all on function public.keep_removed_potrero_name() from public, anon, authenticated;
