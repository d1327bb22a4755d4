create or replace function public.delete_hacienda_cascade(p_hacienda_id uuid) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm public.haciendas := public.hacienda_of_caller(p_hacienda_id);
  v_now timestamptz := now();
  v_table record;
  v_counts jsonb;
begin
  if v_farm.deleted_at is not null then
    -- Already in the trash: a repeated call changes nothing.
    return jsonb_build_object('success', true, 'hacienda_id', p_hacienda_id,
                              'deleted_at', v_farm.deleted_at, 'rows', '{}'::jsonb);
  end if;
  if not exists (select 1 from public.haciendas
                 where user_id = v_farm.user_id and deleted_at is null and id <> p_hacienda_id) then
    raise exception 'Necesitas al menos una hacienda activa. Para eliminar esta, primero crea otra.'
      using errcode = '23514';
  end if;
  v_counts := public.hacienda_row_counts(p_hacienda_id, null);
  for v_table in select * from public.hacienda_row_tables() where has_deleted_at loop
    execute format('update public.%I set deleted_at = $2 where hacienda_id = $1 and deleted_at is null',
                   v_table.table_name)
      using p_hacienda_id, v_now;
  end loop;
  update public.haciendas set deleted_at = v_now, is_default = false, updated_at = v_now
  where id = p_hacienda_id;
  if v_farm.is_default then
    update public.haciendas set is_default = true
    where id = (select id from public.haciendas
                where user_id = v_farm.user_id and deleted_at is null
                order by created_at limit 1);
  end if;
  perform public.purge_expired_haciendas();
  return jsonb_build_object('success', true, 'hacienda_id', p_hacienda_id,
                            'deleted_at', v_now, 'rows', v_counts);
end
$$;

revoke all on function public.delete_hacienda_cascade(uuid) from public, anon;
grant execute on function public.delete_hacienda_cascade(uuid) to authenticated, service_role;
