-- The salary, dollar and bolívar amounts are judged too, and NaN and infinity in each.
create or replace function public.payroll_payments_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if public.changed_to_non_number(to_jsonb(new), case when tg_op = 'UPDATE' then to_jsonb(old) end,
                                  array['dias_no_trabajados', 'descuento_dias', 'abono_prestamo',
                                        'total_neto_cop', 'salario_base_cop', 'salary_base_cop',
                                        'salario_usd_efectivo', 'total_neto_usd', 'salario_bs',
                                        'monto_bs', 'total_neto_bs', 'neto_bs', 'tasa_bcv']) then
    raise exception 'Los montos del pago deben ser números.' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.dias_no_trabajados is distinct from old.dias_no_trabajados)
     and (new.dias_no_trabajados < 0 or new.dias_no_trabajados > 15
          or new.dias_no_trabajados = 'NaN'::numeric) then
    raise exception 'Los días no trabajados deben estar entre 0 y 15' using errcode = '23514';
  end if;
  if ((tg_op = 'INSERT' or new.abono_prestamo is distinct from old.abono_prestamo)
      and not public.is_amount(new.abono_prestamo))
     or ((tg_op = 'INSERT' or new.descuento_dias is distinct from old.descuento_dias)
         and not public.is_amount(new.descuento_dias))
     or ((tg_op = 'INSERT' or new.total_neto_cop is distinct from old.total_neto_cop)
         and not public.is_amount(new.total_neto_cop)) then
    raise exception 'Los montos del pago no pueden ser negativos' using errcode = '23514';
  end if;
  -- The salary, the dollars and the bolívares hold as the pesos do, whichever column the page
  -- reads them from.
  if ((tg_op = 'INSERT' or new.salario_base_cop is distinct from old.salario_base_cop)
         and not public.is_amount(new.salario_base_cop))
     or ((tg_op = 'INSERT' or new.salary_base_cop is distinct from old.salary_base_cop)
         and not public.is_amount(new.salary_base_cop))
     or ((tg_op = 'INSERT' or new.salario_usd_efectivo is distinct from old.salario_usd_efectivo)
         and not public.is_amount(new.salario_usd_efectivo))
     or ((tg_op = 'INSERT' or new.total_neto_usd is distinct from old.total_neto_usd)
         and not public.is_amount(new.total_neto_usd))
     or ((tg_op = 'INSERT' or new.salario_bs is distinct from old.salario_bs)
         and not public.is_amount(new.salario_bs))
     or ((tg_op = 'INSERT' or new.monto_bs is distinct from old.monto_bs)
         and not public.is_amount(new.monto_bs))
     or ((tg_op = 'INSERT' or new.total_neto_bs is distinct from old.total_neto_bs)
         and not public.is_amount(new.total_neto_bs))
     or ((tg_op = 'INSERT' or new.neto_bs is distinct from old.neto_bs)
         and not public.is_amount(new.neto_bs))
     or ((tg_op = 'INSERT' or new.tasa_bcv is distinct from old.tasa_bcv)
         and not public.is_amount(new.tasa_bcv)) then
    raise exception 'Los montos del pago no pueden ser negativos' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.abono_prestamo is distinct from old.abono_prestamo
      or new.salario_base_cop is distinct from old.salario_base_cop
      or new.descuento_dias is distinct from old.descuento_dias)
     and coalesce(new.abono_prestamo, 0)
         > greatest(0, coalesce(new.salario_base_cop, new.salary_base_cop, 0)
                       - coalesce(new.descuento_dias, 0)) then
    raise exception 'El abono a préstamo no puede superar el salario que queda tras el descuento por días'
      using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.payroll_payments_check_values() from public, anon, authenticated;
