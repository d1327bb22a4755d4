-- An employee's salary is not negative, nor NaN or infinite, in any of the columns the page
-- reads it from: the current ones, and the older ones it falls back to when those are empty.
-- The older columns, NaN and infinity are judged too.
create or replace function public.personnel_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if public.changed_to_non_number(to_jsonb(new), case when tg_op = 'UPDATE' then to_jsonb(old) end,
                                  array['salario_cop', 'salario_usd_efectivo', 'pago_bs_monto',
                                        'pago_cop_monto', 'salary_cop', 'pago_usd_monto',
                                        'salary_usd', 'salario_bs']) then
    raise exception 'El salario debe ser un número.' using errcode = '23514';
  end if;
  if ((tg_op = 'INSERT' or new.salario_cop is distinct from old.salario_cop)
         and not public.is_amount(new.salario_cop))
     or ((tg_op = 'INSERT' or new.salario_usd_efectivo is distinct from old.salario_usd_efectivo)
         and not public.is_amount(new.salario_usd_efectivo))
     or ((tg_op = 'INSERT' or new.pago_bs_monto is distinct from old.pago_bs_monto)
         and not public.is_amount(new.pago_bs_monto))
     or ((tg_op = 'INSERT' or new.pago_cop_monto is distinct from old.pago_cop_monto)
         and not public.is_amount(new.pago_cop_monto))
     or ((tg_op = 'INSERT' or new.salary_cop is distinct from old.salary_cop)
         and not public.is_amount(new.salary_cop))
     or ((tg_op = 'INSERT' or new.pago_usd_monto is distinct from old.pago_usd_monto)
         and not public.is_amount(new.pago_usd_monto))
     or ((tg_op = 'INSERT' or new.salary_usd is distinct from old.salary_usd)
         and not public.is_amount(new.salary_usd))
     or ((tg_op = 'INSERT' or new.salario_bs is distinct from old.salario_bs)
         and not public.is_amount(new.salario_bs)) then
    raise exception 'El salario no puede ser negativo' using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.personnel_check_values() from public, anon, authenticated;
