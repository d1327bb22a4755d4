create or replace function public.payroll_payments_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if (tg_op = 'INSERT' or new.dias_no_trabajados is distinct from old.dias_no_trabajados)
     and (new.dias_no_trabajados < 0 or new.dias_no_trabajados > 15
          or new.dias_no_trabajados = 'NaN'::numeric) then
    raise exception 'Los días no trabajados deben estar entre 0 y 15' using errcode = '23514';
  end if;
  if ((tg_op = 'INSERT' or new.abono_prestamo is distinct from old.abono_prestamo)
      and (new.abono_prestamo < 0 or new.abono_prestamo = 'NaN'::numeric))
     or ((tg_op = 'INSERT' or new.descuento_dias is distinct from old.descuento_dias)
         and (new.descuento_dias < 0 or new.descuento_dias = 'NaN'::numeric))
     or ((tg_op = 'INSERT' or new.total_neto_cop is distinct from old.total_neto_cop)
         and (new.total_neto_cop < 0 or new.total_neto_cop = 'NaN'::numeric)) then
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
