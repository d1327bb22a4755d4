-- The farm that receives a backup: the caller's live default farm, else their oldest.
create or replace function public.backup_target_farm() returns uuid
language sql stable security invoker set search_path = ''
as $$
  select h.id from public.haciendas h
  where h.id in (select public.owned_hacienda_ids())
  order by h.is_default desc, h.created_at, h.id
  limit 1
$$;

revoke all on function public.backup_target_farm() from public, anon;
grant execute on function public.backup_target_farm() to authenticated, service_role;
