-- A loan or a payroll payment names an employee of its own farm and owner. The message is the
-- trigger's argument, one per table. An employee of another account, or of another farm, gets
-- the same answer as an id that is not there, so ids cannot be probed.
create or replace function public.name_employee_of_farm() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if (tg_op = 'INSERT' or new.personnel_id is distinct from old.personnel_id
      or new.hacienda_id is distinct from old.hacienda_id)
     and not exists (
       select 1 from public.personnel p
       where p.id = new.personnel_id and p.user_id = new.user_id
         and p.hacienda_id is not distinct from new.hacienda_id) then
    raise exception '%', tg_argv[0] using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.name_employee_of_farm() from public, anon, authenticated;
