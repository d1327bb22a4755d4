-- What a device may learn of a code before redeeming it; the same refusal for unknown, used
-- and expired codes.
create or replace function public.peek_pairing_invitation(p_pairing_code text) returns jsonb
language sql stable security definer set search_path = ''
as $$
  select coalesce(
    (select jsonb_build_object('ok', true, 'device_kind', i.device_kind, 'expires_at', i.expires_at,
                               'suggested_label', i.suggested_label)
     from public.pairing_invitations i
     where i.code_hash = public.pairing_code_hash(p_pairing_code)
       and i.redeemed_at is null and i.expires_at > now()),
    jsonb_build_object('ok', false, 'error', 'invalid_or_expired'))
$$;

revoke all on function public.peek_pairing_invitation(text) from public;
grant execute on function public.peek_pairing_invitation(text) to anon, authenticated, service_role;
