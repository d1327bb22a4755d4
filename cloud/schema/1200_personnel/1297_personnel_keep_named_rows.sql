-- An employee whom loans or payroll payments still name is not removed on its own (their foreign
-- key refuses it too, in the database's words): the page removes an employee with all their rows
-- in one function. Removals that cascade from a farm or an account (a trigger's own delete) take
-- those rows with them and pass.
create or replace function public.personnel_keep_named_rows() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if pg_catalog.pg_trigger_depth() = 1
     and (exists (select 1 from public.loans l
                  where l.personnel_id = old.id and l.hacienda_id is not distinct from old.hacienda_id)
          or exists (select 1 from public.payroll_payments pp
                     where pp.personnel_id = old.id
                       and pp.hacienda_id is not distinct from old.hacienda_id)) then
    raise exception 'El empleado tiene préstamos o pagos de nómina: elimínelo desde Personal, que quita también ese historial.'
      using errcode = '23503';
  end if;
  return old;
end
$$;

revoke all on function public.personnel_keep_named_rows() from public, anon, authenticated;
