-- A role that members still hold stays; the page says why instead of a key error.
create or replace function public.roles_check_unused() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  if exists (select 1 from public.account_members m where m.role_id = old.id)
     and exists (select 1 from public.accounts a where a.id = old.account_id) then
    raise exception 'Hay miembros con este rol. Asígnales otro rol antes de eliminarlo.'
      using errcode = '23503';
  end if;
  return old;
end
$$;
