-- The weaning board's function now answers with the events alone, and their births come from
-- weaning_board_births beside it: a new return type, so the old function goes first.
drop function if exists public.weaning_board(uuid);
