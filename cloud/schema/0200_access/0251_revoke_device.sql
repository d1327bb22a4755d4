-- Revokes one of the owner's devices: it loses its sessions at once and cannot resume.
create or replace function public.revoke_device(p_device_id uuid, p_reason text) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_account uuid := public.profile_writer_account();
  v_reason text := nullif(btrim(coalesce(p_reason, '')), '');
  v_device public.paired_devices;
begin
  if char_length(v_reason) > 300 then
    raise exception 'El motivo no puede superar 300 caracteres.' using errcode = '22023';
  end if;
  select * into v_device from public.paired_devices
  where id = p_device_id and account_id = v_account
  for update;
  if not found then
    raise exception 'Dispositivo no encontrado.' using errcode = '42501';
  end if;
  if v_device.revoked_at is null then
    update public.paired_devices
    set revoked_at = now(), revoked_reason = v_reason, unlocked_profile_id = null
    where id = v_device.id;
  end if;
  perform public.device_end_sessions(v_device.id);
  return jsonb_build_object('ok', true, 'device_id', v_device.id);
end
$$;

revoke all on function public.revoke_device(uuid, text) from public, anon;
grant execute on function public.revoke_device(uuid, text) to authenticated, service_role;
