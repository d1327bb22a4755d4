-- Redeems a code once (of two redeems at once, the row lock lets one win) and makes the device.
-- For the gateway's redeem-pairing function, which keeps the secret and mints the session.
create or replace function public.redeem_pairing_invitation(p_pairing_code text, p_device_label text,
                                                 p_fingerprint text, p_secret_hash text,
                                                 p_address text)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_label text := btrim(coalesce(p_device_label, ''));
  v_invitation public.pairing_invitations;
  v_device uuid;
  v_owner uuid;
begin
  if char_length(v_label) not between 2 and 60 then
    return jsonb_build_object('ok', false,
      'error', 'El nombre del dispositivo debe tener entre 2 y 60 caracteres');
  end if;
  update public.pairing_invitations
  set redeemed_at = now()
  where code_hash = public.pairing_code_hash(p_pairing_code)
    and redeemed_at is null and expires_at > now()
  returning * into v_invitation;
  if not found then
    return jsonb_build_object('ok', false, 'error', 'invalid_or_expired');
  end if;
  insert into public.paired_devices (account_id, device_kind, profile_id, device_label, secret_hash,
                                     fingerprint, last_seen_ip)
  values (v_invitation.account_id, v_invitation.device_kind, v_invitation.profile_id, v_label,
          p_secret_hash, left(p_fingerprint, 128), left(p_address, 64))
  returning id into v_device;
  update public.pairing_invitations set device_id = v_device where id = v_invitation.id;
  select a.owner_user_id into v_owner from public.accounts a where a.id = v_invitation.account_id;
  return jsonb_build_object('ok', true, 'device_id', v_device, 'user_id', v_owner,
                            'account_id', v_invitation.account_id,
                            'device_kind', v_invitation.device_kind,
                            'profile_id', v_invitation.profile_id);
end
$$;

revoke all on function public.redeem_pairing_invitation(text, text, text, text, text) from public, anon, authenticated;
grant execute on function public.redeem_pairing_invitation(text, text, text, text, text) to service_role;
