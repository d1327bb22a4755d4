-- Restores a farm from the trash, unless a live animal elsewhere now holds the code of one of
-- its animals; then nothing changes and the reply names the codes.
create or replace function public.restore_hacienda_cascade_v2(p_hacienda_id uuid) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm public.haciendas := public.hacienda_of_caller(p_hacienda_id);
  v_table record;
  v_codes text;
begin
  if v_farm.deleted_at is null then
    return jsonb_build_object('success', true, 'hacienda_id', p_hacienda_id);
  end if;
  select string_agg(distinct a.code, ', ' order by a.code) into v_codes
  from public.animals a
  where a.hacienda_id = p_hacienda_id and a.deleted_at = v_farm.deleted_at
    and exists (select 1 from public.animals o
                where o.user_id = a.user_id and o.code = a.code and o.deleted_at is null);
  if v_codes is not null then
    return jsonb_build_object(
      'success', false, 'hacienda_id', p_hacienda_id,
      'message', 'No se puede restaurar la hacienda: estos códigos de animal ya están en uso en '
                 'otra hacienda: ' || v_codes || '. Cambia o elimina esos animales e inténtalo de nuevo.');
  end if;
  -- Only the rows the deletion marked come back; rows deleted on their own stay deleted.
  for v_table in select * from public.hacienda_row_tables() where has_deleted_at loop
    execute format('update public.%I set deleted_at = null where hacienda_id = $1 and deleted_at = $2',
                   v_table.table_name)
      using p_hacienda_id, v_farm.deleted_at;
  end loop;
  update public.haciendas
  set deleted_at = null, updated_at = now(),
      is_default = not exists (select 1 from public.haciendas
                               where user_id = v_farm.user_id and is_default and deleted_at is null)
  where id = p_hacienda_id;
  return jsonb_build_object('success', true, 'hacienda_id', p_hacienda_id);
end
$$;

revoke all on function public.restore_hacienda_cascade_v2(uuid) from public, anon;
grant execute on function public.restore_hacienda_cascade_v2(uuid) to authenticated, service_role;
