-- A birth's parents have the right sex: its mother is never a male and its father never a
-- female, however the birth is written (the birth flow, a parent linked from the queue, the
-- example data). The reference queue already refused both; the birth flow linked a male given
-- by id as mother and opened a postpartum cycle for him. Animals of unknown sex may be either.
-- Births stored before this rule keep their links; only a new or changed link is judged.

-- A parent given by id: a live animal of the caller in the birth's farm, never the calf, of the
-- sex its role asks. Otherwise as in 0320_birth_functions.sql.
create or replace function public.birth_require_parent(
  p_uid uuid, p_hacienda_id uuid, p_parent uuid, p_calf uuid, p_what text
) returns public.animals
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_animal public.animals;
begin
  if p_parent is not null and p_parent = p_calf then
    raise exception 'La cría no puede ser su propia %.', p_what using errcode = '42501';
  end if;
  select * into v_animal from public.animals a
  where a.id = p_parent and a.user_id = p_uid and a.hacienda_id = p_hacienda_id
    and a.deleted_at is null;
  if not found then
    raise exception 'La % indicada no pertenece a esta finca.', p_what using errcode = '42501';
  end if;
  if p_what = 'madre' and v_animal.sex = 'macho' then
    raise exception 'La madre debe ser una hembra.' using errcode = '22023';
  end if;
  if p_what = 'padre' and v_animal.sex = 'hembra' then
    raise exception 'El padre debe ser un macho.' using errcode = '22023';
  end if;
  return v_animal;
end
$$;

create function public.births_check_parent_sex() returns trigger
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

create constraint trigger births_check_parent_sex
  after insert or update of mother_animal_id, father_animal_id on public.births
  for each row execute function public.births_check_parent_sex();

revoke all on function public.births_check_parent_sex() from public, anon, authenticated;
