-- A lot move names its pastures by id, and removing a pasture leaves null where its id was, so a
-- move into a pasture removed since read as a release ("→ Salida"). Each move now also keeps the
-- name of a pasture at the moment that pasture is removed: the history can still say where the
-- lot went. The references are nulled as before; the names are written only here, by the
-- database, whichever way the pasture is removed.
alter table public.potrero_rotation_history
  add column potrero_origen_nombre text,
  add column potrero_destino_nombre text;

-- Before the delete, while the rows still name the pasture.
create trigger potreros_keep_name_in_history before delete on public.potreros
  for each row execute function public.keep_removed_potrero_name();
