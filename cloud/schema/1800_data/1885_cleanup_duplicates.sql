create or replace function public.cleanup_duplicates(p_hacienda_id uuid, p_ids jsonb) returns jsonb
language plpgsql set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_preview jsonb := public.duplicate_cleanup_preview(p_hacienda_id);
  v_entry jsonb;
  v_table text;
  v_now text[];
  v_given text[];
  v_i integer;
begin
  if p_ids is null or jsonb_typeof(p_ids) <> 'object' then
    raise exception 'Falta la lista de duplicados que confirmaste: revisa de nuevo antes de eliminar.'
      using errcode = '22023';
  end if;
  for v_entry in select * from jsonb_array_elements(v_preview) loop
    v_table := v_entry ->> 'table';
    select coalesce(array_agg(x order by x), '{}') into v_now
    from jsonb_array_elements_text(v_entry -> 'ids') x;
    if jsonb_typeof(coalesce(p_ids -> v_table, '[]'::jsonb)) <> 'array' then
      raise exception 'La lista de duplicados confirmada no es válida: revisa de nuevo antes de eliminar.'
        using errcode = '22023';
    end if;
    select coalesce(array_agg(distinct x order by x), '{}') into v_given
    from jsonb_array_elements_text(coalesce(p_ids -> v_table, '[]'::jsonb)) x;
    if v_now <> v_given then
      raise exception 'Los datos cambiaron desde la revisión: no se eliminó nada. Revisa de nuevo los duplicados y confirma.'
        using errcode = '40001';
    end if;
  end loop;

  for v_entry in select * from jsonb_array_elements(v_preview) loop
    v_table := v_entry ->> 'table';
    select coalesce(array_agg(x), '{}') into v_now from jsonb_array_elements_text(v_entry -> 'ids') x;
    if cardinality(v_now) = 0 then
      continue;
    end if;
    if v_table = 'births' then
      v_i := 1;
      while v_i <= cardinality(v_now) loop
        perform public.cleanup_delete_births(p_hacienda_id, v_now[v_i:v_i + 999]::uuid[]);
        v_i := v_i + 1000;
      end loop;
    else
      execute format('delete from public.%I t where t.user_id = $1 and t.hacienda_id = $2
                      and t.id::text = any ($3)', v_table)
        using v_uid, p_hacienda_id, v_now;
    end if;
  end loop;

  return (select jsonb_agg(e - 'ids' order by o) from jsonb_array_elements(v_preview) with ordinality as t (e, o));
end
$$;

revoke all on function public.cleanup_duplicates(uuid, jsonb) from public, anon;
grant execute on function public.cleanup_duplicates(uuid, jsonb) to authenticated, service_role;
