-- Test-only: makes the payroll and employee functions fail part-way, to show they store all or
-- nothing. A repayment of 13,131 and the removal of an employee named "Falla Forzada" fail.
create function public.conf_fail_marked_repayment() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if new.monto = 13131 then
    raise exception 'fallo forzado en un abono';
  end if;
  return new;
end
$$;

create function public.conf_fail_marked_employee_delete() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if old.nombre = 'Falla Forzada' then
    raise exception 'fallo forzado al eliminar';
  end if;
  return old;
end
$$;

create trigger conf_fail_repayment before insert on public.loan_payments
  for each row execute function public.conf_fail_marked_repayment();
create trigger conf_fail_employee_delete before delete on public.personnel
  for each row execute function public.conf_fail_marked_employee_delete();
