-- Marks the policies the procedure made, so a later migration can find and redo them.
create or replace function public.farm_row_rule_marker() returns text
language sql immutable set search_path = ''
as $$ select 'farm row rule' $$;

revoke all on function public.farm_row_rule_marker() from public, anon, authenticated;
