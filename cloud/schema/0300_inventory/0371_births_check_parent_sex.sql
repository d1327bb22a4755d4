create or replace function public.births_check_parent_sex() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  if new.mother_animal_id is not null
     and (tg_op = 'INSERT' or new.mother_animal_id is distinct from old.mother_animal_id)
     and exists (select 1 from public.animals a
                 where a.id = new.mother_animal_id and a.sex = 'macho') then
    raise exception 'La madre debe ser una hembra.' using errcode = '22023';
  end if;
  if new.father_animal_id is not null
     and (tg_op = 'INSERT' or new.father_animal_id is distinct from old.father_animal_id)
     and exists (select 1 from public.animals a
                 where a.id = new.father_animal_id and a.sex = 'hembra') then
    raise exception 'El padre debe ser un macho.' using errcode = '22023';
  end if;
  return null;
end
$$;

revoke all on function public.births_check_parent_sex() from public, anon, authenticated;
