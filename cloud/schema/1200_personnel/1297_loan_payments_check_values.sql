-- A repayment repays something: an amount above 0 that is a number.
create or replace function public.loan_payments_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if (tg_op = 'INSERT' or new.monto is distinct from old.monto)
     and (new.monto is null or new.monto <= 0 or new.monto = 'NaN'::numeric
          or new.monto = 'Infinity'::numeric) then
    raise exception 'El monto del abono debe ser mayor que 0' using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.loan_payments_check_values() from public, anon, authenticated;
