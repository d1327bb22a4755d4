-- Stages one list, decides each row's id and remembers it for the references that follow.
create or replace function public.backup_stage_list(p_payload jsonb, p_pos integer, p_farm uuid)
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
  v_state text;
  v_bad record;
  v_compare boolean;
  v_read text;
begin
  select * into l from public.backup_lists() b where b.pos = p_pos;
  v_typ := public.backup_id_type(l.tbl);
  v_has_farm := exists (select 1 from public.backup_columns(l.tbl) c where c.col = 'hacienda_id');

  -- Without a payload the list's rows are in the stage already (a job's staged rows). A record's
  -- id is kept apart (its row's id is decided below): an id of another form, or an empty one, is
  -- no value of the row.
  if p_payload is null then
    null;
  elsif l.parent_list is null then
    insert into pg_temp.backup_stage (list, tbl, ord, pos_text, old_id, rec)
    select l.list, l.tbl, e.n, e.n::text,
           coalesce(nullif(e.value ->> 'id', ''), '#' || l.list || ':' || e.n),
           case when jsonb_typeof(e.value) = 'object' then e.value - 'id' else '{}'::jsonb end
    from jsonb_array_elements(public.backup_group(p_payload, l.list)) with ordinality e(value, n);
  else
    insert into pg_temp.backup_stage (list, tbl, ord, pos_text, old_id, rec)
    select l.list, l.tbl, p.n * 100000 + c.n, p.n || '.' || c.n,
           coalesce(nullif(c.value ->> 'id', ''), '#' || l.list || ':' || p.n || '.' || c.n),
           case when jsonb_typeof(c.value) = 'object' then c.value - 'id' else '{}'::jsonb end
             || jsonb_build_object(l.parent_column,
                  coalesce(nullif(p.value ->> 'id', ''), '#' || l.parent_list || ':' || p.n))
    from jsonb_array_elements(public.backup_group(p_payload, l.parent_list)) with ordinality p(value, n),
         jsonb_array_elements(public.backup_children(p.value, l.parent_key)) with ordinality c(value, n);
  end if;
  if not exists (select 1 from pg_temp.backup_stage s where s.list = l.list) then
    return;
  end if;

  -- The caller's own rows of the farm, by id. A row of a table without a farm column is the
  -- caller's own only under the parent row this file's parent became: the same file restored
  -- into a second farm gets rows of its own there.
  execute format(
    'update pg_temp.backup_stage s set state = ''own'', new_id = t.id::text '
    'from public.%I t where s.list = $1 and s.old_id not like ''#%%'' '
    'and t.id = public.backup_key(%L, s.old_id)::%s %s',
    l.tbl, v_typ, v_typ,
    case when v_has_farm then 'and t.hacienda_id = $2'
         when l.parent_list is not null then format(
           'and t.%I::text = (select p.new_id from pg_temp.backup_stage p '
           'where p.list = %L and p.old_id = s.rec ->> %L and p.state in (''own'', ''copy'', ''new'') limit 1)',
           l.parent_column, l.parent_list, l.parent_column)
         else '' end)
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
  -- to follow the ids. The k-th copy of a row in the file is the farm's k-th copy. A farm that
  -- holds no row of the table has none to pair: its records are only read as rows, to refuse a
  -- file that cannot be, and the digests (a pass over the whole list) are not made.
  if v_has_farm then
    execute format('select exists (select 1 from public.%I t where t.hacienda_id = $1)', l.tbl)
      into v_compare using p_farm;
  else
    v_compare := true;
  end if;
  if not v_compare then
    v_keys := null;
    v_read := format(
      'select count(jsonb_populate_record(null::public.%I, m.rec)) from (select %s as rec '
      'from pg_temp.backup_stage s where s.list = $1 and s.state is null offset 0) m',
      l.tbl, public.backup_mapped_record_sql(l.tbl, l.pos - 1));
  else
    select array_agg(distinct k order by k) into v_keys
    from pg_temp.backup_stage s, jsonb_object_keys(s.rec) k
    where s.list = l.list
      and k in (select c.col from public.backup_columns(l.tbl) c)
      and k not in ('id', 'user_id', 'hacienda_id', 'created_at', 'updated_at',
                    'created_by_profile_id', 'deleted_at')
      and k not in (select f.col from public.backup_references() f
                    where f.tbl = l.tbl and f.target_pos >= l.pos);
  end if;
  if v_keys is not null then
    -- The row is made into JSON once, not once per column compared. A number is compared by its
    -- value: a balance the database worked out keeps the scale of its terms (41552.00), which a
    -- file read back as JSON does not carry.
    v_digest := format('md5((select jsonb_object_agg(k, case when jsonb_typeof(j -> k) = ''number'' '
                       'then to_jsonb(trim_scale((j ->> k)::numeric)) else j -> k end) '
                       'from unnest(%L::text[]) k, '
                       '(select to_jsonb(%%s) as j offset 0) x)::text)', v_keys);
    v_read := format(
      'update pg_temp.backup_stage s set digest = %s from (select s.ord, %s as rec from pg_temp.backup_stage s '
      'where s.list = $1 and s.state is null) m where s.list = $1 and s.ord = m.ord',
      format(v_digest, format('jsonb_populate_record(null::public.%I, m.rec)', l.tbl)),
      public.backup_mapped_record_sql(l.tbl, l.pos - 1));
  end if;
  if v_read is not null then
    begin
      execute v_read using l.list;
    exception when others then
      get stacked diagnostics v_message = message_text, v_state = returned_sqlstate;
      if v_state not like '22%' then
        perform public.backup_server_fault(l.list, v_message);
      end if;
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
  end if;
  if v_keys is not null then
    -- A row the farm already holds under one of the table's unique keys of the farm (a fattening
    -- category's name, a lot's name) is that row: written again, it would only be refused.
    perform public.backup_match_unique_keys(l.list, l.tbl, p_farm);
    -- The two sides are paired by grouping them together on (digest, k), not by joining them:
    -- the planner, which sees neither the stage's size nor how many rows match, took each side
    -- for one row and compared every row of the file with every row of the farm.
    execute format(
      'with f as (select s.ord, s.digest, row_number() over (partition by s.digest order by s.ord) k '
      '           from pg_temp.backup_stage s where s.list = $1 and s.state is null and s.made_id is null), '
      '     t as (select t.id::text as id, %1$s as digest from public.%2$I t %3$s), '
      '     tk as (select t.id, t.digest, row_number() over (partition by t.digest order by t.id) k from t), '
      '     p as (select min(u.ord) as ord, min(u.id) as id '
      '           from (select f.digest, f.k, f.ord, null::text as id from f '
      '                 union all select tk.digest, tk.k, null, tk.id from tk) u '
      '           group by u.digest, u.k having count(u.ord) > 0 and count(u.id) > 0) '
      'update pg_temp.backup_stage s set state = ''copy'', new_id = p.id '
      'from p where s.list = $1 and s.ord = p.ord',
      format(v_digest, 't'), l.tbl,
      case when v_has_farm then 'where t.hacienda_id = $2' else '' end)
      using l.list, p_farm;
  end if;

  -- New rows keep their id where no row anywhere holds it; else a fresh one.
  -- A row without an id of its own ('#' and its place in the file) gets a fresh one.
  update pg_temp.backup_stage s set state = 'new',
    new_id = case when s.old_id like '#%' then null else public.backup_key(v_typ, s.old_id) end
  where s.list = l.list and s.state is null;
  -- An id the caller holds elsewhere (another farm, another row) is another row's. Ids held by
  -- other accounts are not looked for: the write finds them when the table's key refuses them,
  -- and gives those rows fresh ids then.
  execute format(
    'update pg_temp.backup_stage s set new_id = null from public.%I t '
    'where s.list = $1 and s.state = ''new'' and s.new_id is not null and t.id = s.new_id::%s',
    l.tbl, v_typ)
    using l.list;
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

revoke all on function public.backup_stage_list(jsonb, integer, uuid) from public, anon;
grant execute on function public.backup_stage_list(jsonb, integer, uuid) to authenticated, service_role;
