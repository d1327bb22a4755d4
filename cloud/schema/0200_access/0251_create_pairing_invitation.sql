-- Makes a pairing invitation of the owner's account; the code is answered once, never kept.
create or replace function public.create_pairing_invitation(p_profile_id uuid, p_device_kind text,
                                                 p_pairing_method text, p_suggested_label text)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_account uuid := public.profile_writer_account();
  v_label text := nullif(btrim(coalesce(p_suggested_label, '')), '');
  v_code text := public.pairing_new_code();
  v_expires timestamptz;
begin
  if p_device_kind is null or p_device_kind not in ('personal', 'shared') then
    raise exception 'Tipo de dispositivo no válido.' using errcode = '22023';
  end if;
  v_expires := now() + case p_pairing_method
    when 'whatsapp_link' then interval '10 minutes'
    when 'qr_in_person' then interval '5 minutes'
    when 'manual_code' then interval '7 days'
  end;
  if v_expires is null then
    raise exception 'Método de vinculación no válido.' using errcode = '22023';
  end if;
  if char_length(v_label) > 60 then
    raise exception 'El nombre sugerido no puede superar 60 caracteres.' using errcode = '22023';
  end if;
  if p_device_kind = 'personal' and not exists (
      select 1 from public.local_profiles p where p.id = p_profile_id and p.account_id = v_account) then
    raise exception 'profile_not_found' using errcode = '42501';
  end if;
  insert into public.pairing_invitations (account_id, code_hash, device_kind, profile_id,
                                          pairing_method, suggested_label, expires_at)
  values (v_account, public.pairing_code_hash(v_code), p_device_kind,
          case when p_device_kind = 'personal' then p_profile_id end,
          p_pairing_method, v_label, v_expires);
  return jsonb_build_object('ok', true, 'pairing_code', v_code, 'expires_at', v_expires,
                            'device_kind', p_device_kind);
end
$$;

revoke all on function public.create_pairing_invitation(uuid, text, text, text) from public, anon;
grant execute on function public.create_pairing_invitation(uuid, text, text, text) to authenticated, service_role;
