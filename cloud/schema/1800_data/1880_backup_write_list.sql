-- Writes one staged list: its new rows in one statement, the rows it rewrites in another, each
-- row the database refuses left out with its reason. Answers the list's counts.
create or replace function public.backup_write_list(p_pos integer, p_farm uuid, p_over boolean)
returns jsonb
language plpgsql security invoker set search_path = ''
as $$
declare
  l record;
  v_cols text;
  v_set text;
  v_self text[];
  v_row_sql text;
  v_insert text;
  v_update text;
  v_rewrite text;
  v_total integer;
  v_added integer := 0;
  v_replaced integer := 0;
  v_refused integer := 0;
  v_reasons jsonb := '[]'::jsonb;
  v_foreign integer;
  v_state text;
  v_message text;
  v_one record;
  v_n integer;
  v_has_farm boolean;
  v_base jsonb;
begin
  select * into l from public.backup_lists() b where b.pos = p_pos;
  select count(*), count(*) filter (where s.foreign_id) into v_total, v_foreign
  from pg_temp.backup_stage s where s.list = l.list;
  if v_total = 0 then
    return jsonb_build_object('added', 0, 'skipped', 0, 'refused', 0);
  end if;
  v_has_farm := exists (select 1 from public.backup_columns(l.tbl) c where c.col = 'hacienda_id');
  select coalesce(array_agg(f.col), '{}') into v_self
  from public.backup_references() f where f.tbl = l.tbl and f.target = l.tbl;

  -- A column the file leaves out takes its default; the owner, the farm and the id are the
  -- restore's; the profile stamp is the caller's own.
  execute (
    select 'select jsonb_build_object(' || string_agg(format('%L, %s', c.col, pg_get_expr(d.adbin, d.adrelid)), ', ') || ')'
    from public.backup_columns(l.tbl) c
    join pg_catalog.pg_attribute a on a.attrelid = ('public.' || l.tbl)::regclass and a.attname = c.col
    join pg_catalog.pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum
    where c.col not in ('id', 'user_id', 'hacienda_id'))
    into v_base;
  v_base := coalesce(v_base, '{}'::jsonb);

  select string_agg(format('%I', c.col), ', '),
         string_agg(format('(q.r).%I', c.col), ', ')
  into v_cols, v_insert
  from public.backup_columns(l.tbl) c where not (c.col = 'id' and c.typ = 'bigint');
  select string_agg(format('%1$I = (q.r).%1$I', c.col), ', ') into v_set
  from public.backup_columns(l.tbl) c
  where c.col not in ('id', 'user_id', 'hacienda_id', 'created_at', 'created_by_profile_id')
    and c.col <> all (v_self);
  v_row_sql := format(
    'jsonb_populate_record(null::public.%I, $3 || (%s - ''created_by_profile_id'') '
    '|| jsonb_build_object(''id'', s.new_id, ''user_id'', auth.uid()%s))',
    l.tbl, public.backup_mapped_record_sql(l.tbl, l.pos),
    case when v_has_farm then ', ''hacienda_id'', $2' else '' end);
  -- The row is built once and its columns read from it: a subquery merged into the insert would
  -- build it again, with its lookups, for every column.
  v_insert := format('insert into public.%I (%s) select %s from (select %s as r from pg_temp.backup_stage s '
                     'where s.list = $1 and s.state = ''new'' %%s offset 0) q',
                     l.tbl, v_cols, v_insert, v_row_sql);
  -- The id is compared both ways so that either side's index can drive the join, whichever the
  -- planner, which sees neither the stage's size nor the rows just written, puts first. As in the
  -- insert, the row is built once, for the rows that are rewritten only, and its columns read
  -- from it.
  v_update := format('update public.%1$I t set %2$s from (select w.id, %3$s as r '
                     'from pg_temp.backup_stage s join public.%1$I w '
                     'on w.id = s.new_id::%4$s and w.id::text = s.new_id %5$s '
                     'where s.list = $1 and s.state in (%%s) %%s offset 0) q where t.id = q.id',
                     l.tbl, v_set, v_row_sql, public.backup_id_type(l.tbl),
                     case when v_has_farm then 'and w.user_id = auth.uid() and w.hacienda_id = $2' else '' end);
  v_rewrite := case when p_over then '''own'', ''copy''' else '''none''' end;

  begin
    if l.match_column is not null then
      -- The ids are gathered once and looked up in the table's key: as a join, the planner, which
      -- sees neither side's size, read the stage's whole list again for every row of the table.
      execute format('delete from public.%I t where t.user_id = auth.uid() and t.hacienda_id = $2 '
                     'and t.id = any (array(select s.made_id::%s from pg_temp.backup_stage s '
                     'where s.list = $1 and s.state = ''new'' and s.made_id is not null))',
                     l.tbl, public.backup_id_type(l.tbl))
        using l.list, p_farm;
    end if;
    execute format(v_insert, '') using l.list, p_farm, v_base;
    get diagnostics v_added = row_count;
    execute format(v_update, v_rewrite, '') using l.list, p_farm, v_base;
    get diagnostics v_replaced = row_count;
  exception when others then
    v_added := 0;
    v_replaced := 0;
    -- Row by row, to leave out only what is refused and to name a damaged record.
    for v_one in
      select s.ord, s.pos_text, s.state from pg_temp.backup_stage s
      where s.list = l.list and (s.state = 'new' or (p_over and s.state in ('own', 'copy')))
      order by s.ord
    loop
      begin
        if v_one.state = 'new' then
          if l.match_column is not null then
            execute format('delete from public.%I t where t.user_id = auth.uid() and t.hacienda_id = $2 '
                           'and t.id::text in (select s.made_id from pg_temp.backup_stage s '
                           'where s.list = $1 and s.ord = $3)', l.tbl)
              using l.list, p_farm, v_one.ord;
          end if;
          execute format(v_insert, 'and s.ord = ' || v_one.ord) using l.list, p_farm, v_base;
          get diagnostics v_n = row_count;
          v_added := v_added + v_n;
        else
          execute format(v_update, quote_literal(v_one.state), 'and s.ord = ' || v_one.ord)
            using l.list, p_farm, v_base;
          v_replaced := v_replaced + 1;
        end if;
      exception when others then
        get stacked diagnostics v_state = returned_sqlstate, v_message = message_text;
        if not public.backup_is_refusal(v_state) then
          perform public.backup_damaged(l.list, v_one.pos_text, v_message);
        end if;
        v_refused := v_refused + 1;
        update pg_temp.backup_stage s set state = 'refused' where s.list = l.list and s.ord = v_one.ord;
        if jsonb_array_length(v_reasons) < 5 then
          v_reasons := v_reasons || jsonb_build_array(format('registro %s: %s', v_one.pos_text,
                                                             replace(v_message, 'does not exist', 'no existe')));
        end if;
      end;
    end loop;
  end;

  return jsonb_build_object('added', v_added, 'replaced', v_replaced, 'refused', v_refused,
                            'skipped', v_total - v_added - v_replaced - v_refused,
                            'foreign_ids', v_foreign, 'reasons', v_reasons);
end
$$;

revoke all on function public.backup_write_list(integer, uuid, boolean) from public, anon;
grant execute on function public.backup_write_list(integer, uuid, boolean) to authenticated, service_role;
