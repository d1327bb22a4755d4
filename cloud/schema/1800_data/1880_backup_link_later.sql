-- References that had to wait for later lists, or for the rows of their own table: set on the
-- rows this restore added. Runs as the definer, since some of those tables are written by their
-- own functions only; it touches only the caller's rows of the caller's farm.
create or replace function public.backup_link_later(p_farm uuid) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  r record;
begin
  if auth.uid() is null or p_farm is null or p_farm not in (select public.owned_hacienda_ids()) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
  for r in
    select f.tbl, f.col, f.target, l.list, c.typ
    from public.backup_references() f
    join public.backup_lists() l on l.tbl = f.tbl
    join lateral public.backup_columns(f.tbl) c on c.col = f.col
    where f.target_pos >= l.pos
      and l.parent_list is null
  loop
    -- The id is compared both ways so that either side's index can drive the join.
    execute format(
      'update public.%1$I t set %2$I = v.new_ref::%3$s from ('
      '  select s.new_id, coalesce('
      '    (select m.new_id from pg_temp.backup_ids m where m.tbl = %4$L and m.old_id = s.rec ->> %2$L), '
      '    (select o.id::text from public.%4$I o where o.id = public.backup_key(%5$L, s.rec ->> %2$L)::%5$s '
      '     and o.user_id = auth.uid())) as new_ref '
      '  from pg_temp.backup_stage s where s.list = $1 and s.state = ''new'' and s.rec ->> %2$L <> '''') v '
      'where t.id = v.new_id::%6$s and t.id::text = v.new_id '
      'and v.new_ref is not null and t.user_id = auth.uid() and t.hacienda_id = $2',
      r.tbl, r.col, r.typ, r.target, public.backup_id_type(r.target), public.backup_id_type(r.tbl))
      using r.list, p_farm;
  end loop;
end
$$;

revoke all on function public.backup_link_later(uuid) from public, anon;
grant execute on function public.backup_link_later(uuid) to authenticated, service_role;
