-- A yyyy-mm-dd date as sent by the page; empty means the caller forgot it.
create or replace function public.inventory_parse_date(p_text text, p_what text) returns date
language plpgsql immutable set search_path = ''
as $$
begin
  if p_text is null or btrim(p_text) = '' then
    raise exception 'La fecha de % es obligatoria.', p_what using errcode = '22023';
  end if;
  if btrim(p_text) !~ '^\d{4}-\d{2}-\d{2}$' then
    raise exception 'La fecha de % no es válida: %', p_what, left(p_text, 40) using errcode = '22007';
  end if;
  return btrim(p_text)::date;
exception
  when datetime_field_overflow or invalid_datetime_format then
    raise exception 'La fecha de % no es válida: %', p_what, left(p_text, 40) using errcode = '22007';
end
$$;

revoke all on function public.inventory_parse_date(text, text) from public, anon, authenticated;
