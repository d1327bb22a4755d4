-- The animal record refuses what its screens refuse, in the screens' words, whoever writes it.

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

drop trigger animals_check_relatives on public.animals;
create constraint trigger animals_check_relatives
  after insert or update of mother_animal_id, father_animal_id, merged_into, sex on public.animals
  for each row execute function public.animals_check_relatives();

-- Weights: never negative (the stored rule of 0102_animals.sql, said in Spanish before the
-- constraint's own English text could reach a screen).
create function public.animals_check_weights() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if (tg_op = 'INSERT' or new.entry_weight is distinct from old.entry_weight)
     and (new.entry_weight < 0 or new.entry_weight = 'NaN'::numeric) then
    raise exception 'El peso de entrada no puede ser negativo.' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.current_weight is distinct from old.current_weight)
     and (new.current_weight < 0 or new.current_weight = 'NaN'::numeric) then
    raise exception 'El peso actual no puede ser negativo.' using errcode = '23514';
  end if;
  return new;
end
$$;

create trigger animals_check_weights
  before insert or update of entry_weight, current_weight on public.animals
  for each row execute function public.animals_check_weights();

-- A weighing in the feed carries a weight, above 0, as the weight form asks ("Peso (kg) *"). A
-- weight kept as text by an older writer is no number to judge; the readers pass over it.
create function public.animal_events_check_weighing() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if tg_op = 'UPDATE' and new.payload is not distinct from old.payload
     and new.event_type is not distinct from old.event_type then
    return new;
  end if;
  if coalesce(jsonb_typeof(new.payload -> 'weight'), 'null') = 'null'
     or (jsonb_typeof(new.payload -> 'weight') = 'number'
         and (new.payload ->> 'weight')::numeric <= 0) then
    raise exception 'El peso debe ser mayor que cero.' using errcode = '23514';
  end if;
  return new;
end
$$;

create trigger animal_events_check_weighing
  before insert or update on public.animal_events
  for each row when (new.event_type = 'weighing')
  execute function public.animal_events_check_weighing();

revoke all on function public.animals_check_weights(), public.animal_events_check_weighing()
  from public, anon, authenticated;
