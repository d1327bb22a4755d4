create or replace function public.profile_check_pin(p_pin text) returns void
language plpgsql immutable set search_path = ''
as $$
begin
  if p_pin is null or p_pin !~ '^[0-9]{4,6}$' then
    raise exception 'invalid_pin_format' using errcode = '22023';
  end if;
end
$$;

revoke all on function public.profile_check_pin(text) from public, anon, authenticated;
