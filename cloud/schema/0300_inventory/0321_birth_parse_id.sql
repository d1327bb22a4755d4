-- A text id as the page sends it: empty is none, anything else must be a uuid.
create or replace function public.birth_parse_id(p_text text, p_what text) returns uuid
language plpgsql immutable set search_path = ''
as $$
begin
  if p_text is null or btrim(p_text) = '' then
    return null;
  end if;
  if btrim(p_text) !~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' then
    raise exception 'El identificador de % no es válido.', p_what using errcode = '22023';
  end if;
  return btrim(p_text)::uuid;
end
$$;

revoke all on function public.birth_parse_id(text, text) from public, anon, authenticated;
