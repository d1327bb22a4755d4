-- "vacuno" or "bufalo" from an animal type text, accents and case aside.
create or replace function public.reproduction_species(p_animal_type text) returns text
language sql immutable set search_path = ''
as $$
  select case when translate(lower(coalesce(p_animal_type, '')), 'úÚ', 'uu') like '%buf%'
              then 'bufalo' else 'vacuno' end
$$;

revoke all on function public.reproduction_species(text) from public, anon, authenticated;
