-- The expression that gives a row of the stage its references made to follow the ids: each
-- reference becomes the id its row took in this restore, else stays when it names the caller's
-- own row, else is cleared ('' for a text column that may not be empty). References to lists
-- after `p_upto` are cleared here and set once those lists are in; references into the table
-- itself are left out.
create or replace function public.backup_mapped_record_sql(p_table text, p_upto integer) returns text
language plpgsql stable set search_path = ''
as $$
declare
  v_sql text;
  v_empty text;
  r record;
begin
  -- Only a restore under way, in its own transaction, asks for this; a caller of its own gets
  -- no statement text.
  if to_regclass('pg_temp.backup_stage') is null then
    raise exception 'Esta función solo la usa la restauración de un respaldo' using errcode = '42501';
  end if;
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

revoke all on function public.backup_mapped_record_sql(text, integer) from public, anon;
grant execute on function public.backup_mapped_record_sql(text, integer) to authenticated, service_role;
