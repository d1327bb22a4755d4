-- The ledger's words for an animal's kind and sex, the same as the page's, so that entries and
-- exits of the same animals meet under the same labels.
create or replace function public.inventory_type_label(p_species text, p_sex text) returns text
language sql immutable set search_path = ''
as $$
  select case
    when p_species = 'bufalo' then case when p_sex = 'macho' then 'Búfalo' else 'Búfala' end
    else case when p_sex = 'macho' then 'Toro' else 'Vaca' end
  end
$$;

revoke all on function public.inventory_type_label(text, text) from public, anon, authenticated;
