-- Links an animal as the birth's mother or father: the birth and its calf point at it.
create or replace function public.genealogy_link_parent(
  p_birth public.births, p_relation text, p_animal_id uuid
) returns void
language plpgsql security definer set search_path = ''
as $$
begin
  if p_relation = 'mother' then
    update public.births b set mother_animal_id = p_animal_id
    where b.id = p_birth.id and b.mother_animal_id is distinct from p_animal_id;
    update public.animals a set mother_animal_id = p_animal_id, updated_at = now()
    where a.id = p_birth.child_animal_id and a.mother_animal_id is distinct from p_animal_id;
  else
    update public.births b set father_animal_id = p_animal_id
    where b.id = p_birth.id and b.father_animal_id is distinct from p_animal_id;
    update public.animals a set father_animal_id = p_animal_id, updated_at = now()
    where a.id = p_birth.child_animal_id and a.father_animal_id is distinct from p_animal_id;
  end if;
end
$$;

revoke all on function public.genealogy_link_parent(public.births, text, uuid) from public, anon, authenticated;
