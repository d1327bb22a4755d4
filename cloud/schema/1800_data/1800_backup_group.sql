-- A group of the file: its list, empty when absent; anything else is refused.
create or replace function public.backup_group(p_payload jsonb, p_group text) returns jsonb
language plpgsql immutable set search_path = ''
as $$
begin
  if p_payload -> p_group is null or jsonb_typeof(p_payload -> p_group) = 'null' then
    return '[]'::jsonb;
  end if;
  if jsonb_typeof(p_payload -> p_group) <> 'array' then
    raise exception 'El grupo «%» del respaldo no es una lista', p_group using errcode = '22023';
  end if;
  return p_payload -> p_group;
end
$$;

revoke all on function public.backup_group(jsonb, text) from public, anon;
grant execute on function public.backup_group(jsonb, text) to authenticated, service_role;
