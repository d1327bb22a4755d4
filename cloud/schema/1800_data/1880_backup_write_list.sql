-- Writes one staged list: its new rows in one statement, the rows it rewrites in another, each
-- row the database refuses left out with its reason in Spanish. A row whose parent (its employee,
-- its supply, its animal) is neither in the file nor the caller's is refused before the write. A
-- new row whose id another account holds gets a fresh one. Answers the list's counts.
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
  v_has_user boolean;
  v_base jsonb;
  v_typ text;
  v_orphans integer := 0;
  v_constraint text;
  v_column text;
  v_left integer;
  v_fresh text;
  v_order text;
  p record;
begin
  select * into l from public.backup_lists() b where b.pos = p_pos;
  select count(*), count(*) filter (where s.foreign_id) into v_total, v_foreign
  from pg_temp.backup_stage s where s.list = l.list;
  if v_total = 0 then
    return jsonb_build_object('added', 0, 'skipped', 0, 'refused', 0);
  end if;
  v_has_farm := exists (select 1 from public.backup_columns(l.tbl) c where c.col = 'hacienda_id');
  v_has_user := exists (select 1 from public.backup_columns(l.tbl) c where c.col = 'user_id');
  v_typ := public.backup_id_type(l.tbl);

  -- Rows whose parent was refused, then rows whose parent is nowhere: refused with the reason.
  for p in
    select distinct r.col, r.target, public.backup_id_type(r.target) as typ,
           exists (select 1 from public.backup_columns(r.target) c where c.col = 'user_id') as has_user
    from public.backup_parent_references() r
    join public.backup_lists() t on t.tbl = r.target
    where r.tbl = l.tbl and t.pos < l.pos
  loop
    execute format(
      'update pg_temp.backup_stage s set state = ''orphan'', reason = format(''registro %%s: %%s %%s fue rechazado, y este registro depende de él'', '
      '  s.pos_text, %2$L, s.rec ->> %1$L) '
      'where s.list = $1 and s.state = ''new'' and coalesce(s.rec ->> %1$L, '''') <> '''' '
      'and exists (select 1 from pg_temp.backup_stage q where q.tbl = %3$L and q.old_id = s.rec ->> %1$L '
      '            and q.state in (''refused'', ''orphan'')) '
      'and not exists (select 1 from pg_temp.backup_stage q where q.tbl = %3$L and q.old_id = s.rec ->> %1$L '
      '                and q.state in (''own'', ''copy'', ''new''))',
      p.col, public.backup_row_noun(p.target), p.target)
      using l.list;
    execute format(
      'update pg_temp.backup_stage s set state = ''orphan'', reason = format(''registro %%s: %%s %%s no está en el respaldo ni en tu cuenta'', '
      '  s.pos_text, %2$L, s.rec ->> %1$L) '
      'where s.list = $1 and s.state = ''new'' and coalesce(s.rec ->> %1$L, '''') <> '''' '
      'and not exists (select 1 from pg_temp.backup_stage q where q.tbl = %3$L and q.old_id = s.rec ->> %1$L) '
      'and not exists (select 1 from public.%3$I o where o.id = public.backup_key(%4$L, s.rec ->> %1$L)::%4$s %5$s)',
      p.col, public.backup_row_noun(p.target), p.target, p.typ,
      case when p.has_user then 'and o.user_id = auth.uid()'
           else 'and o.hacienda_id in (select public.owned_hacienda_ids())' end)
      using l.list;
  end loop;
  select count(*) into v_orphans from pg_temp.backup_stage s where s.list = l.list and s.state = 'orphan';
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
  -- A row whose id another account holds is not written here (the key answers for it) and gets
  -- a fresh id below.
  -- Rows go in grouped by the rows they belong to (a weighing's animal and lactation), as the
  -- table's own indexes keep them: in the file's order (by id) each row lands on another page of
  -- every index, and a list of a million rows was read from disk several times over.
  select coalesce(string_agg(format('s.rec ->> %L', r.col), ', ' order by r.col) || ', ', '')
  into v_order
  from (select distinct r.col from public.backup_parent_references() r where r.tbl = l.tbl) r;
  v_insert := format('insert into public.%I (%s) select %s from (select %s as r from pg_temp.backup_stage s '
                     'where s.list = $1 and s.state = ''new'' %%s order by %s s.ord offset 0) q '
                     'on conflict on constraint %I do nothing',
                     l.tbl, v_cols, v_insert, v_row_sql, v_order,
                     (select c.conname from pg_catalog.pg_constraint c
                      where c.conrelid = ('public.' || l.tbl)::regclass and c.contype = 'p'));
  -- The new rows that are not in the farm after the insert: their ids were another account's.
  v_fresh := format('update pg_temp.backup_stage s set new_id = gen_random_uuid()::text, foreign_id = true '
                    'where s.list = $1 and s.state = ''new'' and s.new_id is not null %%s '
                    'and not exists (select 1 from public.%I t where t.id = s.new_id::%s %s %s)',
                    l.tbl, v_typ,
                    case when v_has_user then 'and t.user_id = auth.uid()' else '' end,
                    case when v_has_farm then 'and t.hacienda_id = $2' else '' end);
  -- The id is compared both ways so that either side's index can drive the join, whichever the
  -- planner, which sees neither the stage's size nor the rows just written, puts first. As in the
  -- insert, the row is built once, for the rows that are rewritten only, and its columns read
  -- from it.
  v_update := format('update public.%1$I t set %2$s from (select w.id, %3$s as r '
                     'from pg_temp.backup_stage s join public.%1$I w '
                     'on w.id = s.new_id::%4$s and w.id::text = s.new_id %5$s '
                     'where s.list = $1 and s.state in (%%s) %%s offset 0) q where t.id = q.id',
                     l.tbl, v_set, v_row_sql, public.backup_id_type(l.tbl),
                     case when v_has_farm and v_has_user then 'and w.user_id = auth.uid() and w.hacienda_id = $2'
                          when v_has_farm then 'and w.hacienda_id = $2'
                          when v_has_user then 'and w.user_id = auth.uid()' else '' end);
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
    if v_typ <> 'bigint' then
      execute format(v_fresh, '') using l.list, p_farm;
      get diagnostics v_n = row_count;
      if v_n > 0 then
        update pg_temp.backup_ids m set new_id = s.new_id from pg_temp.backup_stage s
        where s.list = l.list and s.state = 'new' and s.foreign_id and m.tbl = l.tbl and m.old_id = s.old_id;
        execute format(v_insert, 'and s.foreign_id and not exists (select 1 from public.'
                       || quote_ident(l.tbl) || ' t where t.id = s.new_id::' || v_typ || ')')
          using l.list, p_farm, v_base;
        get diagnostics v_n = row_count;
        v_added := v_added + v_n;
      end if;
    end if;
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
          if v_n = 0 and v_typ <> 'bigint' then
            execute format(v_fresh, 'and s.ord = ' || v_one.ord) using l.list, p_farm;
            update pg_temp.backup_ids m set new_id = s.new_id from pg_temp.backup_stage s
            where s.list = l.list and s.ord = v_one.ord and m.tbl = l.tbl and m.old_id = s.old_id;
            execute format(v_insert, 'and s.ord = ' || v_one.ord) using l.list, p_farm, v_base;
            get diagnostics v_n = row_count;
          end if;
          v_added := v_added + v_n;
        else
          execute format(v_update, quote_literal(v_one.state), 'and s.ord = ' || v_one.ord)
            using l.list, p_farm, v_base;
          v_replaced := v_replaced + 1;
        end if;
      exception when others then
        get stacked diagnostics v_state = returned_sqlstate, v_message = message_text,
                                v_constraint = constraint_name, v_column = column_name;
        if not public.backup_is_refusal(v_state) then
          -- A value the column cannot hold is the file's; anything else is the server's own fault.
          if v_state like '22%' then
            perform public.backup_damaged(l.list, v_one.pos_text, v_message);
          else
            perform public.backup_server_fault(l.list, v_message);
          end if;
        end if;
        v_refused := v_refused + 1;
        update pg_temp.backup_stage s set state = 'refused',
          reason = format('registro %s: %s', v_one.pos_text,
                          public.backup_refusal_reason(v_state, v_message, v_constraint, v_column))
        where s.list = l.list and s.ord = v_one.ord;
      end;
    end loop;
  end;

  -- Every refused row is named, up to a bound that keeps the reply small; the rest are counted.
  select coalesce(jsonb_agg(x.reason order by x.ord), '[]'::jsonb) into v_reasons
  from (select s.ord, s.reason from pg_temp.backup_stage s
        where s.list = l.list and s.state in ('orphan', 'refused') and s.reason is not null
        order by s.ord limit 100) x;
  v_left := v_refused + v_orphans - jsonb_array_length(v_reasons);
  if v_left > 0 then
    v_reasons := v_reasons || jsonb_build_array(format('y %s registros más rechazados', v_left));
  end if;
  return jsonb_build_object('added', v_added, 'replaced', v_replaced, 'refused', v_refused + v_orphans,
                            'skipped', v_total - v_added - v_replaced - v_refused - v_orphans,
                            'foreign_ids', (select count(*) from pg_temp.backup_stage s
                                            where s.list = l.list and s.foreign_id and s.state = 'new'),
                            'reasons', v_reasons);
end
$$;

revoke all on function public.backup_write_list(integer, uuid, boolean) from public, anon;
grant execute on function public.backup_write_list(integer, uuid, boolean) to authenticated, service_role;
