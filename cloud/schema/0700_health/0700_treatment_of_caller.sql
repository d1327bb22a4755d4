-- The caller's treatment in a farm the caller reaches; used by every dose policy.
create or replace function public.treatment_of_caller(p_treatment_id uuid) returns boolean
language sql stable security invoker set search_path = ''
as $$
  select exists (
    select 1 from public.active_treatments t
    where t.id = p_treatment_id
      and t.user_id = (select auth.uid())
      and t.hacienda_id in (select public.owned_hacienda_ids()))
$$;

revoke all on function public.treatment_of_caller(uuid) from public, anon;
grant execute on function public.treatment_of_caller(uuid) to authenticated, service_role;
