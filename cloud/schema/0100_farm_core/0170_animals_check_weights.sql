-- Weights: never negative (the stored rule of 0102_animals.sql, said in Spanish before the
-- constraint's own English text could reach a screen).
create or replace function public.animals_check_weights() returns trigger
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

revoke all on function public.animals_check_weights() from public, anon, authenticated;
