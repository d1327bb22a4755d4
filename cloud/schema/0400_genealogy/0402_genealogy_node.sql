create or replace function public.genealogy_node(p_animal public.animals) returns jsonb
language sql immutable set search_path = ''
as $$
  select jsonb_build_object(
    'id', p_animal.id, 'code', p_animal.code, 'display_name', p_animal.display_name,
    'sex', p_animal.sex, 'status', p_animal.status,
    'birth_date', to_char(p_animal.birth_date, 'YYYY-MM-DD'),
    'animal_type', p_animal.animal_type)
$$;

revoke all on function public.genealogy_node(public.animals) from public, anon;
grant execute on function public.genealogy_node(public.animals) to authenticated, service_role;
