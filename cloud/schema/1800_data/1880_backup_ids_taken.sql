-- Which of the ids any row of any account holds. It answers only for the backup's tables and only
-- whether an id is used, which the table's own key would tell an insert anyway.
create or replace function public.backup_ids_taken(p_table text, p_ids text[]) returns setof text
language plpgsql stable security definer set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_table not in (select l.tbl from public.backup_lists() l) then
    raise exception 'Tabla no válida para un respaldo: %', p_table using errcode = '22023';
  end if;
  return query execute format(
    'select u.x from unnest($1) u(x) where exists (select 1 from public.%I t where t.id = u.x::%s)',
    p_table, public.backup_id_type(p_table)) using p_ids;
end
$$;

revoke all on function public.backup_ids_taken(text, text[]) from public, anon;
grant execute on function public.backup_ids_taken(text, text[]) to authenticated, service_role;
