-- Some tables are written by their own functions only (births, deaths, weanings, reproduction
-- events); a restore writes their rows through this, which keeps the farm row rule itself: only
-- for those tables, only into the caller's own farm, every row stamped with the caller and the
-- farm, and every row it rewrites the caller's own in that farm.
create or replace function public.backup_write_list_as_owner(p_pos integer, p_farm uuid, p_over boolean)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_tbl text;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_farm is null or p_farm not in (select public.owned_hacienda_ids()) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
  select l.tbl into v_tbl from public.backup_lists() l where l.pos = p_pos;
  if v_tbl is null or has_table_privilege('authenticated', 'public.' || v_tbl, 'INSERT')
     or not exists (select 1 from public.backup_columns(v_tbl) c where c.col = 'hacienda_id') then
    raise exception 'Tabla no válida para un respaldo: %', v_tbl using errcode = '22023';
  end if;
  return public.backup_write_list(p_pos, p_farm, p_over);
end
$$;

revoke all on function public.backup_write_list_as_owner(integer, uuid, boolean) from public, anon;
grant execute on function public.backup_write_list_as_owner(integer, uuid, boolean) to authenticated, service_role;
