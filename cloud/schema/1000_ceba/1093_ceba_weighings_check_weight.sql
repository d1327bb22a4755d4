-- A fattening weighing weighs more than zero, in the weighing forms' words, whoever writes it
-- (a weighing of 0 kg became the animal's "Peso Actual"). Only a weight that changes is judged.
create or replace function public.ceba_weighings_check_weight() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if (tg_op = 'INSERT' or new.weight is distinct from old.weight)
     and (new.weight <= 0 or new.weight in ('NaN'::numeric, 'Infinity'::numeric)) then
    raise exception 'El peso debe ser mayor que cero.' using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.ceba_weighings_check_weight() from public, anon, authenticated;
