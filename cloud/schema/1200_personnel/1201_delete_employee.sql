-- Removes an employee with its repayments, loans and payroll rows, all or none.
create or replace function public.delete_employee(p_personnel_id text) returns void
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
begin
  perform 1 from public.personnel p
    where p.id = p_personnel_id and p.user_id = v_uid
    for update;
  if not found then
    raise exception 'Empleado no encontrado' using errcode = 'P0002';
  end if;

  delete from public.loan_payments lp
    using public.loans l
    where lp.loan_id = l.id and l.user_id = v_uid and l.personnel_id = p_personnel_id;
  delete from public.loans l where l.user_id = v_uid and l.personnel_id = p_personnel_id;
  delete from public.payroll_payments pp
    where pp.user_id = v_uid and pp.personnel_id = p_personnel_id;
  delete from public.personnel p where p.id = p_personnel_id and p.user_id = v_uid;
end
$$;

revoke all on function public.delete_employee(text) from public, anon;
grant execute on function public.delete_employee(text) to authenticated, service_role;
