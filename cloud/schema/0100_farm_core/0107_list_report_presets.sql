-- The presets of one report the caller may see for a farm: their own and the farm's shared ones.
create or replace function public.list_report_presets(p_module text, p_hacienda_id uuid default null)
returns table (
  id uuid, name text, config jsonb, updated_at timestamptz, hacienda_id uuid,
  is_shared boolean, owner_user_id uuid
)
language sql stable security invoker set search_path = ''
as $$
  select p.id, p.name, p.config, p.updated_at, p.hacienda_id, p.is_shared, p.user_id
  from public.report_presets p
  where p.module_id = p_module
    and p.hacienda_id is not distinct from p_hacienda_id
    and (p.user_id = auth.uid() or p.is_shared)
  order by p.is_shared desc, lower(p.name), p.updated_at desc
$$;

revoke all on function public.list_report_presets(text, uuid) from public, anon;
grant execute on function public.list_report_presets(text, uuid) to authenticated, service_role;
