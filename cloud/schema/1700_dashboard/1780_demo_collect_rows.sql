-- The caller's recorded rows that are still there, into pg_temp.demo_rows.
create or replace function public.demo_collect_rows(p_ids jsonb) returns void
language plpgsql set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  r record;
begin
  if v_uid is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  if p_ids is null or jsonb_typeof(p_ids) <> 'object' then
    raise exception 'El registro de los datos de ejemplo no es válido.' using errcode = '22023';
  end if;
  drop table if exists pg_temp.demo_rows;
  create temp table demo_rows (
    list text not null,
    tbl regclass not null,
    id text not null,
    created_at timestamptz,
    updated_at timestamptz,
    kept boolean not null default false,
    primary key (tbl, id)
  ) on commit drop;
  for r in select * from public.demo_record_tables() loop
    if jsonb_typeof(coalesce(p_ids -> r.list, '[]'::jsonb)) <> 'array' then
      raise exception 'El registro de los datos de ejemplo no es válido.' using errcode = '22023';
    end if;
    execute format(
      'insert into pg_temp.demo_rows (list, tbl, id, created_at, updated_at)
       select $1, $2, t.id::text, t.created_at, t.updated_at from %s t
       where t.user_id = $3 and t.id::text in (select jsonb_array_elements_text($4))
       on conflict do nothing', r.tbl)
      using r.list, r.tbl, v_uid, coalesce(p_ids -> r.list, '[]'::jsonb);
  end loop;
end
$$;

revoke all on function public.demo_collect_rows(jsonb) from public, anon;
grant execute on function public.demo_collect_rows(jsonb) to authenticated, service_role;
