-- A text as an id of the given type: the text, a uuid in lower case, or nothing when it has not
-- that form.
create or replace function public.backup_key(p_type text, p_value text) returns text
language sql immutable set search_path = ''
as $$
  select case
    when p_value is null or p_value = '' then null
    when p_type = 'uuid'
      then case when p_value ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
                then lower(p_value) end
    when p_type = 'bigint' then case when p_value ~ '^[0-9]{1,18}$' then p_value end
    else case when char_length(p_value) <= 200 and p_value !~ '[[:cntrl:]]' then p_value end
  end
$$;

revoke all on function public.backup_key(text, text) from public, anon;
grant execute on function public.backup_key(text, text) to authenticated, service_role;
