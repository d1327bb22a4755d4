-- Farms the caller works on: its own, and those its team membership grants.
create or replace function public.report_preset_hacienda_ids() returns setof uuid
language sql stable security definer set search_path = ''
as $$
  select h.id from public.haciendas h
  where h.user_id = auth.uid() and h.deleted_at is null
  union
  select a.hacienda_id
  from public.member_hacienda_access a
  join public.account_members m on m.id = a.member_id
  join public.haciendas h on h.id = a.hacienda_id and h.deleted_at is null
  where m.id in (select public.access_my_member_ids()) and m.status <> 'suspended'
$$;

revoke all on function public.report_preset_hacienda_ids() from public, anon;
grant execute on function public.report_preset_hacienda_ids() to authenticated, service_role;
