create or replace function public.update_profile(p_profile_id uuid, p_display_name text, p_avatar_color text,
                                      p_role_id uuid, p_auto_lock_seconds integer)
returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_profile public.local_profiles := public.profile_of_writer(p_profile_id);
begin
  perform public.profile_check_fields(p_display_name, p_avatar_color, p_auto_lock_seconds);
  perform public.profile_check_role(v_profile.account_id, p_role_id);
  update public.local_profiles
  set display_name = btrim(coalesce(p_display_name, '')),
      avatar_color = coalesce(p_avatar_color, avatar_color),
      role_id = p_role_id,
      auto_lock_seconds = coalesce(p_auto_lock_seconds, auto_lock_seconds),
      updated_at = now()
  where id = v_profile.id;
end
$$;

revoke all on function public.update_profile(uuid, text, text, uuid, integer) from public, anon;
grant execute on function public.update_profile(uuid, text, text, uuid, integer) to authenticated, service_role;
