-- A device's start: known and not revoked, it is seen now and left locked. For the gateway's
-- device-resume function.
create or replace function public.resume_paired_device(p_secret_hash text, p_fingerprint text, p_address text)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_device public.paired_devices;
  v_owner uuid;
begin
  update public.paired_devices
  set last_seen_at = now(), last_seen_ip = left(p_address, 64),
      fingerprint = coalesce(left(p_fingerprint, 128), fingerprint), unlocked_profile_id = null
  where secret_hash = p_secret_hash and revoked_at is null
  returning * into v_device;
  if not found then
    return jsonb_build_object('ok', false, 'error', 'device_not_found_or_revoked');
  end if;
  select a.owner_user_id into v_owner from public.accounts a where a.id = v_device.account_id;
  return jsonb_build_object('ok', true, 'device_id', v_device.id, 'user_id', v_owner,
                            'account_id', v_device.account_id, 'device_kind', v_device.device_kind,
                            'profile_id', v_device.profile_id);
end
$$;

revoke all on function public.resume_paired_device(text, text, text) from public, anon, authenticated;
grant execute on function public.resume_paired_device(text, text, text) to service_role;
