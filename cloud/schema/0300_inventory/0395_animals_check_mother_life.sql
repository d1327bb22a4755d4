-- An animal's mother was alive on the day it was born, and a cow's own birth and exit do not move
-- past the birth of a calf of hers: judged when the link, the calf's birth date or the mother's
-- birth or exit date changes, whoever writes it. Stored rows are left as they are.
create or replace function public.animals_check_mother_life() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_refusal text;
  v_calf_code text;
  v_calf_day date;
  v_born date;
  v_left date;
begin
  if new.mother_animal_id is not null and new.deleted_at is null
     and (tg_op = 'INSERT' or new.mother_animal_id is distinct from old.mother_animal_id
          or new.birth_date is distinct from old.birth_date) then
    v_refusal := public.herd_mother_refusal(new.mother_animal_id, new.birth_date);
    if v_refusal is not null then
      raise exception '%', v_refusal using errcode = '23514';
    end if;
  end if;

  if tg_op = 'UPDATE' and new.deleted_at is null then
    v_born := case when new.birth_date is distinct from old.birth_date then new.birth_date end;
    v_left := case when new.exit_date is distinct from old.exit_date then new.exit_date end;
  end if;
  if v_born is not null or v_left is not null then
    select c.code, c.day into v_calf_code, v_calf_day
    from (
      select a.code, a.birth_date as day from public.animals a
      where a.mother_animal_id = new.id and a.deleted_at is null and a.birth_date is not null
      union all
      select coalesce(b.child_code, ''), b.date from public.births b
      where b.mother_animal_id = new.id and b.deleted_at is null
    ) c
    where c.day <= v_born or c.day > v_left
    order by c.day
    limit 1;
    if found and v_calf_day <= v_born then
      raise exception 'La fecha de nacimiento (%) no es anterior al parto de su cría % (%).',
        to_char(v_born, 'DD/MM/YYYY'), v_calf_code, to_char(v_calf_day, 'DD/MM/YYYY')
        using errcode = '23514';
    end if;
    if found then
      raise exception 'La fecha de salida (%) es anterior al parto de su cría % (%).',
        to_char(v_left, 'DD/MM/YYYY'), v_calf_code, to_char(v_calf_day, 'DD/MM/YYYY')
        using errcode = '23514';
    end if;
  end if;
  return null;
end
$$;

revoke all on function public.animals_check_mother_life() from public, anon, authenticated;
