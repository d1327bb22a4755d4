-- Links an animal as the birth's mother or father: the birth and its calf point at it, and the
-- birth's parent text and the calf's "birth" event name it by its code, as a birth saved with that
-- parent does. Before, the births list kept showing the reference typed before the link.
create or replace function public.genealogy_link_parent(
  p_birth public.births, p_relation text, p_animal_id uuid
) returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_code text := (select a.code from public.animals a where a.id = p_animal_id);
begin
  if p_relation = 'mother' then
    update public.births b set mother_animal_id = p_animal_id, mother_id = v_code
    where b.id = p_birth.id
      and (b.mother_animal_id, b.mother_id) is distinct from (p_animal_id, v_code);
    update public.animals a set mother_animal_id = p_animal_id, updated_at = now()
    where a.id = p_birth.child_animal_id and a.mother_animal_id is distinct from p_animal_id;
  else
    update public.births b set father_animal_id = p_animal_id, father_id = v_code
    where b.id = p_birth.id
      and (b.father_animal_id, b.father_id) is distinct from (p_animal_id, v_code);
    update public.animals a set father_animal_id = p_animal_id, updated_at = now()
    where a.id = p_birth.child_animal_id and a.father_animal_id is distinct from p_animal_id;
  end if;
  update public.animal_events e
  set payload = e.payload || jsonb_build_object(
        case p_relation when 'mother' then 'mother_id' else 'father_id' end, v_code)
  where e.user_id = p_birth.user_id and e.event_type = 'birth'
    and e.source_id = p_birth.id::text;
end
$$;

revoke all on function public.genealogy_link_parent(public.births, text, uuid) from public, anon, authenticated;
