-- The farm trash, second round: a restore that would put two live animals under one code is
-- refused with the codes named, the gateway's clock purges every account's expired farms, and
-- a farm's logo is an image kept inside its row.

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

-- Removes farms whose 30 days in the trash have run out: the caller's when a user calls (the
-- trash calls do, on the way), everyone's when the server's own clock calls without a user.
create or replace function public.purge_expired_haciendas() returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_farm record;
  v_purged integer := 0;
begin
  for v_farm in
    select id from public.haciendas
    where (v_uid is null or user_id = v_uid) and deleted_at < now() - interval '30 days'
    for update
  loop
    perform public.delete_hacienda_rows(v_farm.id);
    v_purged := v_purged + 1;
  end loop;
  return v_purged;
end
$$;

revoke all on function public.purge_expired_haciendas() from public, anon, authenticated;
grant execute on function public.purge_expired_haciendas() to service_role;

-- A logo is a base64 data URL of an image of at most 2 MB (2,097,152 bytes once decoded), used
-- only as an image source. Rows written before this rule keep what they hold.
create function public.is_logo_data_url(p_value text) returns boolean
language sql immutable set search_path = ''
as $$
  select p_value ~ '^data:image/[A-Za-z0-9.+-]+;base64,[A-Za-z0-9+/]*={0,2}$'
     and (char_length(p_value) - position(',' in p_value)) % 4 = 0
     and (char_length(p_value) - position(',' in p_value)) / 4 * 3
         - char_length(p_value) + char_length(rtrim(p_value, '=')) <= 2097152
$$;

alter table public.haciendas drop constraint haciendas_logo_url_check;
alter table public.haciendas add constraint haciendas_logo_url_check
  check (logo_url is null or public.is_logo_data_url(logo_url)) not valid;
