-- Parents of the right sex: a calf's mother is never a male and its father never a female, and
-- an animal that is a live calf's mother (or father) does not change to the other sex. Animals of
-- unknown sex may be either. Links stored before this rule are left as they are; only a new or
-- changed link, or a change of sex, is judged.
-- Otherwise as in 0108_animal_relative_checks.sql.
create or replace function public.animals_check_relatives() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  if new.mother_animal_id is not null
     and (tg_op = 'INSERT' or new.mother_animal_id is distinct from old.mother_animal_id)
     and (new.mother_animal_id = new.id
          or not exists (select 1 from public.animals a
                         where a.id = new.mother_animal_id and a.user_id = new.user_id)) then
    raise exception 'La madre indicada no existe' using errcode = '23503';
  end if;
  if new.father_animal_id is not null
     and (tg_op = 'INSERT' or new.father_animal_id is distinct from old.father_animal_id)
     and (new.father_animal_id = new.id
          or not exists (select 1 from public.animals a
                         where a.id = new.father_animal_id and a.user_id = new.user_id)) then
    raise exception 'El padre indicado no existe' using errcode = '23503';
  end if;
  if new.merged_into is not null
     and (tg_op = 'INSERT' or new.merged_into is distinct from old.merged_into)
     and (new.merged_into = new.id
          or not exists (select 1 from public.animals a
                         where a.id = new.merged_into and a.user_id = new.user_id)) then
    raise exception 'El animal de destino de la fusión no existe' using errcode = '23503';
  end if;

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
  if tg_op = 'UPDATE' and new.sex is distinct from old.sex then
    if new.sex = 'macho'
       and exists (select 1 from public.animals c
                   where c.mother_animal_id = new.id and c.deleted_at is null) then
      raise exception 'Este animal es la madre de otras crías del registro; no puede ser macho.'
        using errcode = '22023';
    end if;
    if new.sex = 'hembra'
       and exists (select 1 from public.animals c
                   where c.father_animal_id = new.id and c.deleted_at is null) then
      raise exception 'Este animal es el padre de otras crías del registro; no puede ser hembra.'
        using errcode = '22023';
    end if;
  end if;
  return null;
end
$$;

revoke all on function public.animals_check_relatives() from public, anon;
