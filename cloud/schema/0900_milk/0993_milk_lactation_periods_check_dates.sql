-- A lactation is dried off on or after the day it started, whoever writes it: "La fecha de
-- secado (01/03/2026) es anterior al inicio de la lactancia (10/03/2026)." Judged only when one
-- of the two dates changes.
create or replace function public.milk_lactation_periods_check_dates() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if (tg_op = 'INSERT' or new.calving_date is distinct from old.calving_date
      or new.dry_off_date is distinct from old.dry_off_date)
     and new.dry_off_date < new.calving_date then
    perform public.refuse_life_date(format(
      'La fecha de secado (%s) es anterior al inicio de la lactancia (%s).',
      to_char(new.dry_off_date, 'DD/MM/YYYY'), to_char(new.calving_date, 'DD/MM/YYYY')));
  end if;
  return new;
end
$$;

revoke all on function public.milk_lactation_periods_check_dates() from public, anon, authenticated;
