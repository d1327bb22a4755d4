-- The herd ledger keeps its counts true.
--
-- Every movement counts one or more head: a quantity of 0 or less is refused, whoever writes it,
-- with the words of the entry and exit dialogs; a total weight is never negative.
--
-- A change the page makes itself (an edit of a movement, a counted exit, a move between lots of
-- the movement form) may not take a count of head below zero: the count of one owner, lot and
-- kind, reckoned as the counted exit reckons it. A count that is already below zero may stay
-- there but may not go lower. The functions that take individual animals out of a lot (sales,
-- deaths, transfers, lot moves, births) are not held to it: those animals exist whatever the
-- ledger says. A restored backup writes what the farm had, in any order, and is not held to it
-- either.
--
-- Rows a farm may already hold that break the new rules, left as they are (see
-- 0070_checks_where_rows_allow.sql): movements of 0 or fewer head (the movement form saved any
-- number, and older backups restore 0 for a missing quantity) and movements with a negative
-- total weight; when there are any, inventory_movements_quantity_check or
-- inventory_movements_weight_check is not added and the notice says how many rows break it.
-- Counts already below zero stay as they are.

create trigger inventory_movements_check
  before insert or update on public.inventory_movements
  for each row execute function public.inventory_movements_check();

call public.add_check_where_rows_allow('public.inventory_movements',
  'inventory_movements_quantity_check', 'quantity > 0 and quantity <> ''NaN''::numeric');
call public.add_check_where_rows_allow('public.inventory_movements',
  'inventory_movements_weight_check', 'weight is null or (weight >= 0 and weight <> ''NaN''::numeric)');

-- A lot move, from the inventory's "Mover de lote" and from the animal record's "Cambiar Lote"
-- alike, is one call that moves the animals and writes what follows from it in the same
-- transaction: the ledger's "Traslado (Salida)" from the lot each active animal leaves and
-- "Traslado (Entrada)" into the one it reaches (grouped by owner, lot, kind and sex; an animal
-- without a lot counts under "General", as its entry and its exit do), and the feed's event.
-- Before, only the animal changed, so its later sale took a head out of the new lot that the
-- ledger still counted in the old one. The record logs a location move with both lots on the
-- day it chose; the bulk move a lot change on today's date. Animals already in the lot are left
-- alone, so a repeated call records nothing twice. Answers the number of animals moved.
-- It runs as its owner: the caller, the farm (one the caller reaches, on a paired device only the
-- unlocked profile's), the lot and every animal are checked here.
-- Otherwise as in 0105_herd_functions.sql.
drop function if exists public.move_animals_to_lote(uuid[], uuid, uuid);
