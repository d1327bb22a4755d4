create or replace function public.inventory_sex_label(p_sex text) returns text
language sql immutable set search_path = ''
as $$
  select case p_sex when 'macho' then 'Macho' when 'hembra' then 'Hembra' else 'Mixto' end
$$;

revoke all on function public.inventory_sex_label(text) from public, anon, authenticated;
