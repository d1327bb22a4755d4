-- Saves (or replaces, by name) a preset of the caller and returns it.
create or replace function public.save_report_preset(
  p_module text, p_name text, p_config jsonb, p_hacienda_id uuid default null,
  p_is_shared boolean default false
)
returns table (
  id uuid, name text, config jsonb, updated_at timestamptz, hacienda_id uuid,
  is_shared boolean, owner_user_id uuid
)
language plpgsql security invoker set search_path = ''
as $$
#variable_conflict use_column
declare
  v_uid uuid := auth.uid();
  v_name text := btrim(coalesce(p_name, ''));
  v_shared boolean := coalesce(p_is_shared, false);
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if v_name = '' or char_length(v_name) > 80 then
    raise exception 'El nombre del preset debe tener entre 1 y 80 caracteres' using errcode = '22023';
  end if;
  if p_config is null or jsonb_typeof(p_config) <> 'object' then
    raise exception 'La configuración del preset no es válida' using errcode = '22023';
  end if;
  if p_hacienda_id is not null and not exists (
    select 1 from public.report_preset_hacienda_ids() as f(hid) where f.hid = p_hacienda_id) then
    raise exception 'La hacienda indicada no existe' using errcode = '42501';
  end if;
  if v_shared and not exists (
    select 1 from public.haciendas h where h.id = p_hacienda_id and h.user_id = v_uid) then
    raise exception 'Sólo el propietario de la hacienda puede crear presets compartidos'
      using errcode = '42501';
  end if;
  return query
  insert into public.report_presets as p (user_id, hacienda_id, module_id, name, config, is_shared)
  values (v_uid, p_hacienda_id, p_module, v_name, p_config, v_shared)
  on conflict (user_id, module_id, hacienda_id, name, is_shared)
  do update set config = excluded.config, updated_at = now()
  returning p.id, p.name, p.config, p.updated_at, p.hacienda_id, p.is_shared, p.user_id;
end
$$;

revoke all on function public.save_report_preset(text, text, jsonb, uuid, boolean) from public, anon;
grant execute on function public.save_report_preset(text, text, jsonb, uuid, boolean) to authenticated, service_role;
