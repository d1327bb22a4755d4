-- "bufalo", "vacuno" or "otro", the page's reading of any spelling of a species.
create or replace function public.birth_species(p_text text) returns text
language sql immutable set search_path = ''
as $$
  select case
    when p_text is null or btrim(p_text) = '' then 'otro'
    when translate(lower(p_text), 'áàäâéèëêíìïîóòöôúùüû', 'aaaaeeeeiiiioooouuuu') like '%buf%'
      then 'bufalo'
    when translate(lower(p_text), 'áàäâéèëêíìïîóòöôúùüû', 'aaaaeeeeiiiioooouuuu') like '%vac%'
      then 'vacuno'
    else 'otro'
  end
$$;

revoke all on function public.birth_species(text) from public, anon, authenticated;
