-- Creates a farm for the caller and returns its id. The first live farm becomes the default.
create or replace function public.create_hacienda_with_check(p_nombre text, p_time_zone text default null)
returns uuid
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_name text := btrim(coalesce(p_nombre, ''), E' \t\r\n');
  v_zone text := nullif(btrim(coalesce(p_time_zone, '')), '');
  v_has_default boolean;
  v_id uuid;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if v_name = '' then
    v_name := 'Mi Hacienda';
  end if;
  if char_length(v_name) > 100 then
    raise exception 'El nombre de la hacienda no puede superar 100 caracteres'
      using errcode = '22001';
  end if;
  -- two creations at once must not both become the default farm
  perform pg_advisory_xact_lock(hashtextextended('haciendas:' || v_uid::text, 0));
  select exists (
    select 1 from public.haciendas
    where user_id = v_uid and is_default and deleted_at is null
  ) into v_has_default;
  insert into public.haciendas (user_id, nombre, is_default, time_zone)
  values (v_uid, v_name, not v_has_default, coalesce(v_zone, public.installation_time_zone()))
  returning id into v_id;
  return v_id;
end
$$;

revoke all on function public.create_hacienda_with_check(text, text) from public, anon;
grant execute on function public.create_hacienda_with_check(text, text) to authenticated, service_role;
