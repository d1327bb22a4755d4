create or replace function public.create_profile(p_display_name text, p_avatar_color text, p_role_id uuid,
                                      p_pin text, p_hacienda_ids uuid[])
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_account uuid := public.profile_writer_account();
  v_id uuid;
begin
  perform public.profile_check_fields(p_display_name, p_avatar_color, null);
  perform public.profile_check_role(v_account, p_role_id);
  perform public.profile_check_pin(p_pin);
  insert into public.local_profiles (account_id, display_name, avatar_color, role_id, pin_hash)
  values (v_account, btrim(coalesce(p_display_name, '')), coalesce(p_avatar_color, '#6366f1'), p_role_id,
          extensions.crypt(p_pin, extensions.gen_salt('bf')))
  returning id into v_id;
  perform public.profile_replace_haciendas(v_account, v_id, p_hacienda_ids);
  return jsonb_build_object('id', v_id);
end
$$;

revoke all on function public.create_profile(text, text, uuid, text, uuid[]) from public, anon;
grant execute on function public.create_profile(text, text, uuid, text, uuid[]) to authenticated, service_role;
