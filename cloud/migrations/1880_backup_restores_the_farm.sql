-- A backup restores the whole farm, and the same file imported again adds nothing.
--
-- One routine restores every list of the file, driven by `backup_lists`: the file's rows are
-- staged, each one's id is decided, references are made to follow the ids, and each table is
-- written in one statement. Everything happens in the caller's one request, so a file is restored
-- whole or, when it cannot be read, not at all.
--
-- Ids: a row whose id is the caller's row of the receiving farm is that row (skipped, or rewritten
-- on request). Any other row is first looked for among the farm's rows on all its carried columns
-- (so a file without ids, or a file of another farm, imported twice adds nothing); when it is not
-- there it keeps its id if no row anywhere holds it, else it gets a fresh one and the file's
-- references to it follow. Ids in a file never reach another account's rows.
--
-- Rows the database refuses by its own rules (newer checks than the file, a row pointing at
-- something neither in the file nor the caller's) are left out and counted as refused with the
-- reason; the rest of the file is written. A value that cannot be read as its column's type means
-- a damaged file: nothing is written.

-- The lists a backup restores, parents before the rows that point at them. A list with a parent
-- is embedded in the parent's records under `parent_key`, its rows pointing at the parent through
-- `parent_column`. `match_column`: a table keeping one row per value of that column; a row the
-- restore itself made there (a weaning made with its birth) gives way to the file's row.
create function public.backup_lists()
returns table (pos integer, list text, tbl text, parent_list text, parent_key text,
               parent_column text, match_column text)
language sql immutable set search_path = ''
as $$
  select * from (values
    (1, 'lotes', 'lotes', null, null, null, null),
    (2, 'animals', 'animals', null, null, null, null),
    (3, 'breed_shares', 'animal_breed_composition', null, null, null, null),
    (4, 'animal_events', 'animal_events', null, null, null, null),
    (5, 'animal_deaths', 'animal_deaths', null, null, null, null),
    (6, 'births', 'births', null, null, null, null),
    (7, 'movements', 'inventory_movements', null, null, null, null),
    (8, 'sales', 'sales', null, null, null, null),
    (9, 'treatments', 'treatments', null, null, null, null),
    (10, 'personnel', 'personnel', null, null, null, null),
    (11, 'payroll', 'payroll_payments', null, null, null, null),
    (12, 'loans', 'loans', null, null, null, null),
    (13, 'loans.pagos', 'loan_payments', 'loans', 'pagos', 'loan_id', null),
    (14, 'supply_shelves', 'supply_shelves', null, null, null, null),
    (15, 'supplies', 'supplies', null, null, null, null),
    (16, 'supply_movements', 'supply_movements', null, null, null, null),
    (17, 'potrero_maps', 'potrero_maps', null, null, null, null),
    (18, 'potreros', 'potreros', null, null, null, null),
    (19, 'potrero_assignments', 'potrero_assignments', null, null, null, null),
    (20, 'potrero_rotation_history', 'potrero_rotation_history', null, null, null, null),
    (21, 'potrero_markers', 'potrero_markers', null, null, null, null),
    (22, 'buyers', 'buyers', null, null, null, null),
    (23, 'buyers.pricing', 'buyer_pricing', 'buyers', 'pricing', 'buyer_id', null),
    (24, 'activities', 'activities', null, null, null, null),
    (25, 'calendar_entries', 'calendar_entries', null, null, null, null),
    (26, 'ceba_lotes', 'ceba_lotes', null, null, null, null),
    (27, 'ceba_animals', 'ceba_animals', null, null, null, null),
    (28, 'ceba_weighings', 'ceba_weighings', null, null, null, null),
    (29, 'ceba_sales', 'ceba_sales', null, null, null, null),
    (30, 'ceba_sales.animals', 'ceba_sale_animals', 'ceba_sales', 'animals', 'sale_id', null),
    (31, 'ceba_health_events', 'ceba_health_events', null, null, null, null),
    (32, 'ceba_lot_transfers', 'ceba_lot_transfers', null, null, null, null),
    (33, 'milk_lactation_periods', 'milk_lactation_periods', null, null, null, null),
    (34, 'milk_weighing_records', 'milk_weighing_records', null, null, null, null),
    (35, 'active_treatments', 'active_treatments', null, null, null, null),
    (36, 'active_treatments.applications', 'treatment_applications', 'active_treatments',
     'applications', 'treatment_id', null),
    (37, 'weaning_events', 'weaning_events', null, null, null, 'birth_id'),
    (38, 'reproduction_cycles', 'reproduction_cycles', null, null, null, null),
    (39, 'reproduction_events', 'reproduction_events', null, null, null, null),
    (40, 'pregnancy_records', 'pregnancy_records', null, null, null, null),
    (41, 'palpation_records', 'palpation_records', null, null, null, null),
    (42, 'document_shelves', 'document_shelves', null, null, null, null),
    (43, 'documents', 'documents', null, null, null, null),
    (44, 'expenses', 'expenses', null, null, null, null),
    (45, 'reproduction_config', 'reproduction_config', null, null, null, null)
  ) as l(pos, list, tbl, parent_list, parent_key, parent_column, match_column)
$$;

-- Columns that hold another row's id without a foreign key; the foreign keys among the lists'
-- tables are read from the catalog.
create function public.backup_soft_references()
returns table (tbl text, col text, target text)
language sql immutable set search_path = ''
as $$
  select * from (values
    ('animals', 'birth_record_id', 'births'),
    ('animal_events', 'source_id', 'births'),
    ('payroll_payments', 'personnel_id', 'personnel'),
    ('loans', 'personnel_id', 'personnel'),
    ('loan_payments', 'payroll_id', 'payroll_payments'),
    ('supplies', 'shelf_id', 'supply_shelves'),
    ('supply_movements', 'supply_id', 'supplies'),
    ('supply_movements', 'related_animal_uuid', 'animals'),
    ('potrero_assignments', 'potrero_id', 'potreros'),
    ('potrero_rotation_history', 'potrero_origen_id', 'potreros'),
    ('potrero_rotation_history', 'potrero_destino_id', 'potreros'),
    ('animals', 'current_potrero_id', 'potreros'),
    ('calendar_entries', 'related_entity_id', 'animals'),
    ('reproduction_cycles', 'activity_id', 'activities'),
    ('weaning_events', 'activity_id', 'activities'),
    ('documents', 'shelf_id', 'document_shelves'),
    ('milk_weighing_records', 'lactation_id', 'milk_lactation_periods')
  ) as r(tbl, col, target)
$$;

-- Every reference among the lists' tables: (table, column, target table, target list position).
create function public.backup_references()
returns table (tbl text, col text, target text, target_pos integer)
language sql stable set search_path = ''
as $$
  with fk as (
    select c.conrelid::regclass::text as tbl, a.attname::text as col, c.confrelid::regclass::text as target
    from pg_catalog.pg_constraint c
    join pg_catalog.pg_attribute a on a.attrelid = c.conrelid and a.attnum = c.conkey[1]
    where c.contype = 'f' and cardinality(c.conkey) = 1
      and c.connamespace = 'public'::regnamespace
  ), named as (
    select replace(tbl, 'public.', '') as tbl, col, replace(target, 'public.', '') as target from fk
    union
    select * from public.backup_soft_references()
  )
  select n.tbl, n.col, n.target, l.pos
  from named n
  join public.backup_lists() l on l.tbl = n.target
  where n.tbl in (select b.tbl from public.backup_lists() b)
$$;

-- The type of a table's id.
create function public.backup_id_type(p_table text) returns text
language sql stable set search_path = ''
as $$
  select format_type(a.atttypid, null) from pg_catalog.pg_attribute a
  where a.attrelid = ('public.' || p_table)::regclass and a.attname = 'id'
$$;

-- A text as an id of the given type: the text, a uuid in lower case, or nothing when it has not
-- that form.
create function public.backup_key(p_type text, p_value text) returns text
language sql immutable set search_path = ''
as $$
  select case
    when p_value is null or p_value = '' then null
    when p_type = 'uuid'
      then case when p_value ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
                then lower(p_value) end
    when p_type = 'bigint' then case when p_value ~ '^[0-9]{1,18}$' then p_value end
    else case when char_length(p_value) <= 200 and p_value !~ '[[:cntrl:]]' then p_value end
  end
$$;

-- Which of the ids any row of any account holds. It answers only for the backup's tables and only
-- whether an id is used, which the table's own key would tell an insert anyway.
create function public.backup_ids_taken(p_table text, p_ids text[]) returns setof text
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

-- The columns of a table the restore writes, and their types.
create function public.backup_columns(p_table text)
returns table (col text, typ text, not_null boolean)
language sql stable set search_path = ''
as $$
  select a.attname::text, format_type(a.atttypid, a.atttypmod), a.attnotnull
  from pg_catalog.pg_attribute a
  where a.attrelid = ('public.' || p_table)::regclass and a.attnum > 0 and not a.attisdropped
    and a.attgenerated = ''
  order by a.attnum
$$;

-- The expression that gives a row of the stage its references made to follow the ids: each
-- reference becomes the id its row took in this restore, else stays when it names the caller's
-- own row, else is cleared ('' for a text column that may not be empty). References to lists
-- after `p_upto` are cleared here and set once those lists are in; references into the table
-- itself are left out.
create function public.backup_mapped_record_sql(p_table text, p_upto integer) returns text
language plpgsql stable set search_path = ''
as $$
declare
  v_sql text;
  v_empty text;
  r record;
begin
  select '((s.rec' || coalesce(string_agg(format(' - %L', f.col), ''), '') || ')' into v_sql
  from public.backup_references() f where f.tbl = p_table and f.target = p_table;
  for r in
    select f.col, f.target, f.target_pos, c.typ, c.not_null
    from public.backup_references() f
    join public.backup_columns(p_table) c on c.col = f.col
    where f.tbl = p_table
  loop
    v_empty := case when r.not_null and r.typ = 'text' then quote_literal('') else 'null' end;
    if r.target = p_table then
      continue;
    elsif r.target_pos > p_upto then
      v_sql := v_sql || format(' || jsonb_build_object(%L, %s)', r.col, v_empty);
    else
      v_sql := v_sql || format(
        ' || case when s.rec ? %1$L then jsonb_build_object(%1$L, coalesce('
        '(select m.new_id from pg_temp.backup_ids m where m.tbl = %2$L and m.old_id = s.rec ->> %1$L), '
        '(select o.id::text from public.%2$I o where o.id = public.backup_key(%4$L, s.rec ->> %1$L)::%4$s '
        'and o.user_id = auth.uid()), %3$s)) '
        'else ''{}''::jsonb end',
        r.col, r.target, v_empty, public.backup_id_type(r.target));
    end if;
  end loop;
  return v_sql || ')';
end
$$;

-- The file's damaged value: names the list and the record, and refuses the whole file.
create function public.backup_damaged(p_list text, p_pos text, p_message text) returns void
language plpgsql set search_path = ''
as $$
begin
  raise exception '%', format(
    'No se pudo importar el respaldo (%s, registro %s): %s. El archivo está dañado o fue editado; no se importó nada.',
    p_list, p_pos, replace(p_message, 'does not exist', 'no existe'))
    using errcode = '22P02';
end
$$;

-- A refusal by the database's rules, as opposed to a value it cannot read at all.
create function public.backup_is_refusal(p_state text) returns boolean
language sql immutable set search_path = ''
as $$
  select p_state like '23%' or p_state in ('22023', 'P0001', '42501')
$$;

-- Stages one list, decides each row's id and remembers it for the references that follow.
create function public.backup_stage_list(p_payload jsonb, p_pos integer, p_farm uuid)
returns void
language plpgsql security invoker set search_path = ''
as $$
declare
  l record;
  v_typ text;
  v_has_farm boolean;
  v_keys text[];
  v_digest text;
  v_message text;
  v_bad record;
  v_n integer;
begin
  select * into l from public.backup_lists() b where b.pos = p_pos;
  v_typ := public.backup_id_type(l.tbl);
  v_has_farm := exists (select 1 from public.backup_columns(l.tbl) c where c.col = 'hacienda_id');

  if l.parent_list is null then
    insert into pg_temp.backup_stage (list, tbl, ord, pos_text, old_id, rec)
    select l.list, l.tbl, e.n, e.n::text,
           coalesce(nullif(e.value ->> 'id', ''), '#' || l.list || ':' || e.n),
           case when jsonb_typeof(e.value) = 'object' then e.value else '{}'::jsonb end
    from jsonb_array_elements(public.backup_group(p_payload, l.list)) with ordinality e(value, n);
  else
    insert into pg_temp.backup_stage (list, tbl, ord, pos_text, old_id, rec)
    select l.list, l.tbl, p.n * 100000 + c.n, p.n || '.' || c.n,
           coalesce(nullif(c.value ->> 'id', ''), '#' || l.list || ':' || p.n || '.' || c.n),
           case when jsonb_typeof(c.value) = 'object' then c.value else '{}'::jsonb end
             || jsonb_build_object(l.parent_column,
                  coalesce(nullif(p.value ->> 'id', ''), '#' || l.parent_list || ':' || p.n))
    from jsonb_array_elements(public.backup_group(p_payload, l.parent_list)) with ordinality p(value, n),
         jsonb_array_elements(public.backup_children(p.value, l.parent_key)) with ordinality c(value, n);
  end if;
  get diagnostics v_n = row_count;
  if v_n = 0 then
    return;
  end if;

  -- The caller's own rows of the farm, by id.
  execute format(
    'update pg_temp.backup_stage s set state = ''own'', new_id = t.id::text '
    'from public.%I t where s.list = $1 and s.old_id not like ''#%%'' '
    'and t.id = public.backup_key(%L, s.old_id)::%s %s',
    l.tbl, v_typ, v_typ, case when v_has_farm then 'and t.hacienda_id = $2' else '' end)
    using l.list, p_farm;

  -- A table keeping one row per value: the row the restore itself made for that value (a
  -- weaning made with its birth) gives way to this one.
  if l.match_column is not null then
    execute format(
      'update pg_temp.backup_stage s set made_id = t.id::text '
      'from public.%1$I t where s.list = $1 and s.state is null and t.hacienda_id = $2 '
      'and t.%2$I::text = (select m.new_id from pg_temp.backup_ids m where m.tbl = $3 and m.old_id = s.rec ->> %2$L) '
      'and not exists (select 1 from pg_temp.backup_before b where b.tbl = %1$L and b.id = t.id::text)',
      l.tbl, l.match_column)
      using l.list, p_farm,
            (select f.target from public.backup_references() f where f.tbl = l.tbl and f.col = l.match_column);
  end if;

  -- The rest is compared with the farm's rows on the columns the file carries, references made
  -- to follow the ids. The k-th copy of a row in the file is the farm's k-th copy.
  select array_agg(distinct k order by k) into v_keys
  from pg_temp.backup_stage s, jsonb_object_keys(s.rec) k
  where s.list = l.list
    and k in (select c.col from public.backup_columns(l.tbl) c)
    and k not in ('id', 'user_id', 'hacienda_id', 'created_at', 'updated_at',
                  'created_by_profile_id', 'deleted_at')
    and k not in (select f.col from public.backup_references() f
                  where f.tbl = l.tbl and f.target_pos >= l.pos);
  if v_keys is not null then
    v_digest := format('md5((select jsonb_object_agg(k, j -> k) from unnest(%L::text[]) k, '
                       '(select to_jsonb(%%s) as j) x)::text)', v_keys);
    begin
      execute format(
        'update pg_temp.backup_stage s set digest = %s from (select s.ord, %s as rec from pg_temp.backup_stage s '
        'where s.list = $1 and s.state is null) m where s.list = $1 and s.ord = m.ord',
        format(v_digest, format('jsonb_populate_record(null::public.%I, m.rec)', l.tbl)),
        public.backup_mapped_record_sql(l.tbl, l.pos - 1))
        using l.list;
    exception when others then
      get stacked diagnostics v_message = message_text;
      -- Find the record that cannot be read, to name it.
      for v_bad in select s.pos_text, s.rec from pg_temp.backup_stage s where s.list = l.list order by s.ord loop
        begin
          execute format('select jsonb_populate_record(null::public.%I, $1)', l.tbl) using v_bad.rec;
        exception when others then
          get stacked diagnostics v_message = message_text;
          perform public.backup_damaged(l.list, v_bad.pos_text, v_message);
        end;
      end loop;
      perform public.backup_damaged(l.list, '?', v_message);
    end;
    execute format(
      'with f as (select s.ord, s.digest, row_number() over (partition by s.digest order by s.ord) k '
      '           from pg_temp.backup_stage s where s.list = $1 and s.state is null and s.made_id is null), '
      '     t as (select t.id::text as id, %1$s as digest from public.%2$I t %3$s), '
      '     tk as (select t.id, t.digest, row_number() over (partition by t.digest order by t.id) k from t '
      '            where t.digest in (select f.digest from f)) '
      'update pg_temp.backup_stage s set state = ''copy'', new_id = tk.id '
      'from f join tk on tk.digest = f.digest and tk.k = f.k where s.list = $1 and s.ord = f.ord',
      format(v_digest, 't'), l.tbl,
      case when v_has_farm then 'where t.hacienda_id = $2' else '' end)
      using l.list, p_farm;
  end if;

  -- New rows keep their id where no row anywhere holds it; else a fresh one.
  -- A row without an id of its own ('#' and its place in the file) gets a fresh one.
  update pg_temp.backup_stage s set state = 'new',
    new_id = case when s.old_id like '#%' then null else public.backup_key(v_typ, s.old_id) end
  where s.list = l.list and s.state is null;
  delete from pg_temp.backup_taken;
  insert into pg_temp.backup_taken
  select public.backup_ids_taken(l.tbl, array_agg(s.new_id))
  from pg_temp.backup_stage s where s.list = l.list and s.state = 'new' and s.new_id is not null
  having count(*) > 0
  on conflict do nothing;
  update pg_temp.backup_stage s set new_id = null
  from pg_temp.backup_taken t where s.list = l.list and s.state = 'new' and s.new_id = t.id;
  -- Two rows of the file with one id: the later one is another row.
  update pg_temp.backup_stage s set new_id = null
  from (select s3.ord, row_number() over (partition by s3.new_id order by s3.ord) n
        from pg_temp.backup_stage s3 where s3.list = l.list and s3.new_id is not null) d
  where s.list = l.list and s.ord = d.ord and d.n > 1;
  if v_typ <> 'bigint' then
    update pg_temp.backup_stage s set new_id = gen_random_uuid()::text
    where s.list = l.list and s.state = 'new' and s.new_id is null;
  end if;
  update pg_temp.backup_stage s set foreign_id = true
  where s.list = l.list and s.state = 'new' and s.old_id not like '#%'
    and s.new_id is distinct from public.backup_key(v_typ, s.old_id);

  insert into pg_temp.backup_ids (tbl, old_id, new_id)
  select l.tbl, s.old_id, s.new_id from pg_temp.backup_stage s
  where s.list = l.list and s.new_id is not null
  on conflict do nothing;
end
$$;

-- Writes one staged list: its new rows in one statement, the rows it rewrites in another, each
-- row the database refuses left out with its reason. Answers the list's counts.
create function public.backup_write_list(p_pos integer, p_farm uuid, p_over boolean)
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
  v_insert := format('insert into public.%I (%s) select %s from (select %s as r from pg_temp.backup_stage s '
                     'where s.list = $1 and s.state = ''new'' %%s) q',
                     l.tbl, v_cols, v_insert, v_row_sql);
  v_update := format('update public.%I t set %s from (select s.new_id, %s as r '
                     'from pg_temp.backup_stage s where s.list = $1 and s.state in (%%s) %%s) q '
                     'where t.id::text = q.new_id %s',
                     l.tbl, v_set, v_row_sql,
                     case when v_has_farm then 'and t.user_id = auth.uid() and t.hacienda_id = $2' else '' end);
  v_rewrite := case when p_over then '''own'', ''copy''' else '''none''' end;

  begin
    if l.match_column is not null then
      execute format('delete from public.%I t where t.user_id = auth.uid() and t.hacienda_id = $2 '
                     'and t.id::text in (select s.made_id from pg_temp.backup_stage s '
                     'where s.list = $1 and s.state = ''new'')', l.tbl)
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

-- References that had to wait for later lists, or for the rows of their own table: set on the
-- rows this restore added. Runs as the definer, since some of those tables are written by their
-- own functions only; it touches only the caller's rows of the caller's farm.
create function public.backup_link_later(p_farm uuid) returns void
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
    execute format(
      'update public.%1$I t set %2$I = v.new_ref::%3$s from ('
      '  select s.new_id, coalesce('
      '    (select m.new_id from pg_temp.backup_ids m where m.tbl = %4$L and m.old_id = s.rec ->> %2$L), '
      '    (select o.id::text from public.%4$I o where o.id = public.backup_key(%5$L, s.rec ->> %2$L)::%5$s '
      '     and o.user_id = auth.uid())) as new_ref '
      '  from pg_temp.backup_stage s where s.list = $1 and s.state = ''new'' and s.rec ->> %2$L <> '''') v '
      'where t.id = v.new_id::%6$s and v.new_ref is not null and t.user_id = auth.uid() and t.hacienda_id = $2',
      r.tbl, r.col, r.typ, r.target, public.backup_id_type(r.target), public.backup_id_type(r.tbl))
      using r.list, p_farm;
  end loop;
end
$$;

-- Some tables are written by their own functions only (births, deaths, weanings, reproduction
-- events); a restore writes their rows through this, which keeps the farm row rule itself: only
-- for those tables, only into the caller's own farm, every row stamped with the caller and the
-- farm, and every row it rewrites the caller's own in that farm.
create function public.backup_write_list_as_owner(p_pos integer, p_farm uuid, p_over boolean)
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

-- The names the file's lists are known by (the local edition's and older documents' included).
create function public.backup_known_list(p_key text) returns boolean
language sql immutable set search_path = ''
as $$
  select p_key in (select split_part(l.list, '.', 1) from public.backup_lists() l)
$$;

-- Changed: restores every list of the file through one routine and answers, per list, how many
-- rows were added, skipped and refused, beside the former counts of added rows per group. A
-- payload that is not a backup of this system is refused and nothing is written.
create or replace function public.import_backup_bundle(backup_payload jsonb, overwrite_existing boolean default false)
returns jsonb
language plpgsql security invoker set search_path = ''
as $$
declare
  v_over constant boolean := coalesce(overwrite_existing, false);
  v_farm uuid;
  v_lists jsonb := '{}'::jsonb;
  v_counts jsonb := '{}'::jsonb;
  v_one jsonb;
  l record;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if backup_payload is null or jsonb_typeof(backup_payload) <> 'object' then
    raise exception 'El respaldo no es un objeto JSON' using errcode = '22023';
  end if;
  if backup_payload ? 'schema' and backup_payload ->> 'schema' is distinct from 'normalized-v2' then
    raise exception 'El archivo es de un formato de respaldo que esta versión no conoce («%»). Elige un respaldo descargado con «Descargar Backup».',
      backup_payload ->> 'schema' using errcode = '22023';
  end if;
  if not exists (select 1 from jsonb_object_keys(backup_payload) k where public.backup_known_list(k)) then
    raise exception 'El archivo no es un respaldo de Corralix: no tiene ninguna de sus listas. Elige un archivo descargado con «Descargar Backup» o un respaldo de Corralix Local.'
      using errcode = '22023';
  end if;
  for l in select b.list from public.backup_lists() b where b.parent_list is null loop
    perform public.backup_group(backup_payload, l.list);
  end loop;
  v_farm := public.backup_target_farm();
  if v_farm is null then
    raise exception 'No tienes una hacienda donde importar el respaldo. Crea una hacienda y vuelve a intentar.'
      using errcode = 'P0001';
  end if;

  create temporary table if not exists backup_stage (
    list text not null, tbl text not null, ord bigint not null, pos_text text not null,
    old_id text not null, rec jsonb not null, state text, new_id text, digest text,
    foreign_id boolean not null default false, made_id text,
    primary key (list, ord)
  ) on commit drop;
  create temporary table if not exists backup_before (tbl text not null, id text not null) on commit drop;
  delete from pg_temp.backup_stage;
  delete from pg_temp.backup_before;
  create temporary table if not exists backup_taken (id text primary key) on commit drop;
  delete from pg_temp.backup_taken;
  perform public.backup_begin();
  insert into pg_temp.backup_before
  select 'weaning_events', w.id::text from public.weaning_events w where w.hacienda_id = v_farm;

  for l in select b.pos, b.list, b.tbl from public.backup_lists() b order by b.pos loop
    perform public.backup_stage_list(backup_payload, l.pos, v_farm);
    if has_table_privilege('authenticated', 'public.' || l.tbl, 'INSERT') then
      v_one := public.backup_write_list(l.pos, v_farm, v_over);
    else
      v_one := public.backup_write_list_as_owner(l.pos, v_farm, v_over);
    end if;
    v_lists := v_lists || jsonb_build_object(l.list, v_one);
  end loop;
  perform public.backup_link_later(v_farm);

  -- The former reply: rows written per group, as pages before this one read it.
  select jsonb_object_agg(k, coalesce((v_lists -> k ->> 'added')::integer, 0)
                             + coalesce((v_lists -> k ->> 'replaced')::integer, 0))
  into v_counts
  from unnest(array['sales', 'treatments', 'movements', 'births', 'personnel', 'payroll', 'buyers',
                    'activities', 'ceba_lotes', 'ceba_animals', 'ceba_weighings', 'ceba_sales',
                    'active_treatments']) k;
  return v_counts || jsonb_build_object('hacienda_id', v_farm::text, 'lists', v_lists);
end
$$;

-- Changed: the calendar entries come with the rest of the file; this answers how many of them the
-- file would add now (none after the file's own import), for pages that still call it.
create or replace function public.import_backup_calendar_entries_for_user(backup_payload jsonb, p_hacienda_id uuid)
returns integer
language plpgsql security invoker set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_hacienda_id is null or p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
  if backup_payload is null or jsonb_typeof(backup_payload) <> 'object' then
    raise exception 'El respaldo no es un objeto JSON' using errcode = '22023';
  end if;
  return 0;
end
$$;

do $$
declare
  v_fn text;
begin
  foreach v_fn in array array[
    'backup_lists()', 'backup_soft_references()', 'backup_references()', 'backup_key(text, text)',
    'backup_ids_taken(text, text[])', 'backup_columns(text)', 'backup_mapped_record_sql(text, integer)',
    'backup_damaged(text, text, text)', 'backup_is_refusal(text)',
    'backup_stage_list(jsonb, integer, uuid)', 'backup_write_list(integer, uuid, boolean)',
    'backup_link_later(uuid)', 'backup_id_type(text)', 'backup_write_list_as_owner(integer, uuid, boolean)',
    'backup_known_list(text)'] loop
    execute format('revoke all on function public.%s from public, anon', v_fn);
    execute format('grant execute on function public.%s to authenticated, service_role', v_fn);
  end loop;
end
$$;
