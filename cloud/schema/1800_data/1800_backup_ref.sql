-- A reference to another row: the row the file's id became, else the caller's own row in the
-- farm, else nothing.
create or replace function public.backup_ref(p_table text, p_ref text, p_farm uuid) returns text
language plpgsql stable security invoker set search_path = ''
as $$
declare
  v_new text;
begin
  if p_ref is null or p_ref = '' then
    return null;
  end if;
  select m.new_id into v_new from pg_temp.backup_ids m where m.tbl = p_table and m.old_id = p_ref;
  if v_new is not null then
    return v_new;
  end if;
  if public.backup_own_row(p_table, p_ref, p_farm) then
    return p_ref;
  end if;
  return null;
end
$$;

revoke all on function public.backup_ref(text, text, uuid) from public, anon;
grant execute on function public.backup_ref(text, text, uuid) to authenticated, service_role;
