-- The id a row of the file is written under, and whether that is the caller's existing row.
-- The choice is remembered, so references to the file's id follow it.
create or replace function public.backup_take_id(p_table text, p_id text, p_farm uuid, out id text, out existing boolean)
language plpgsql security invoker set search_path = ''
as $$
begin
  existing := public.backup_own_row(p_table, p_id, p_farm);
  if existing then
    id := case when p_table in ('personnel', 'payroll_payments', 'loans') then p_id else lower(p_id) end;
  elsif not public.backup_id_taken(p_table, p_id) then
    id := case when p_table in ('personnel', 'payroll_payments', 'loans') then p_id else lower(p_id) end;
  else
    id := gen_random_uuid()::text;
  end if;
  if p_id is not null and p_id <> '' then
    insert into pg_temp.backup_ids (tbl, old_id, new_id) values (p_table, p_id, id)
    on conflict (tbl, old_id) do nothing;
  end if;
end
$$;

revoke all on function public.backup_take_id(text, text, uuid) from public, anon;
grant execute on function public.backup_take_id(text, text, uuid) to authenticated, service_role;
