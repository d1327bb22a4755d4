-- The pairing code as typed, normalised, hashed: what pairing_invitations keeps.
create or replace function public.pairing_code_hash(p_code text) returns text
language sql immutable set search_path = ''
as $$
  select case
    when p_code is null or char_length(p_code) > 64 then null
    else encode(extensions.digest(upper(regexp_replace(p_code, '[\s-]', '', 'g')), 'sha256'), 'hex')
  end
$$;

revoke all on function public.pairing_code_hash(text) from public, anon, authenticated;
