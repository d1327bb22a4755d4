-- Why an animal cannot be the mother of a calf born on p_date, in the words the page shows, or
-- null when she can: she was born before that day and had not died or left the farm before it
-- (she may die or leave on the day itself). An exit without a date, or a mother or a day not
-- known, says nothing against her. Her sex is judged by the parent-sex checks.
create or replace function public.herd_mother_refusal(p_mother_id uuid, p_date date) returns text
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_mother public.animals;
  v_day text := to_char(p_date, 'DD/MM/YYYY');
begin
  if p_mother_id is null or p_date is null then
    return null;
  end if;
  select * into v_mother from public.animals a where a.id = p_mother_id;
  if not found then
    return null;
  end if;
  if v_mother.birth_date is not null and v_mother.birth_date >= p_date then
    return format('La madre %s nació el %s: no puede tener una cría nacida el %s.',
                  v_mother.code, to_char(v_mother.birth_date, 'DD/MM/YYYY'), v_day);
  end if;
  if v_mother.status <> 'activo' and v_mother.exit_date is not null
     and v_mother.exit_date < p_date then
    return format('La madre %s %s el %s: no puede tener una cría nacida el %s.',
                  v_mother.code,
                  case v_mother.status when 'muerto' then 'murió'
                                       when 'vendido' then 'se vendió'
                                       else 'salió de la finca' end,
                  to_char(v_mother.exit_date, 'DD/MM/YYYY'), v_day);
  end if;
  return null;
end
$$;

revoke all on function public.herd_mother_refusal(uuid, date) from public, anon, authenticated;
