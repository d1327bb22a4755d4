-- A text argument within its length, trimmed, empty as null.
create or replace function public.reproduction_text(p_value text, p_max integer, p_label text) returns text
language plpgsql immutable set search_path = ''
as $$
begin
  if p_value is null or btrim(p_value) = '' then
    return null;
  end if;
  if char_length(p_value) > p_max then
    raise exception '% no puede superar % caracteres.', p_label, p_max using errcode = '22001';
  end if;
  return btrim(p_value);
end
$$;

revoke all on function public.reproduction_text(text, integer, text) from public, anon, authenticated;
