create or replace function public.set_profile_haciendas(p_profile_id uuid, p_hacienda_ids uuid[]) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_profile public.local_profiles := public.profile_of_writer(p_profile_id);
begin
  perform public.profile_replace_haciendas(v_profile.account_id, v_profile.id, p_hacienda_ids);
end
$$;

revoke all on function public.set_profile_haciendas(uuid, uuid[]) from public, anon;
grant execute on function public.set_profile_haciendas(uuid, uuid[]) to authenticated, service_role;
