create or replace function public.supply_movements_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if (tg_op = 'INSERT' or new.quantity is distinct from old.quantity) and new.quantity <= 0 then
    raise exception 'La cantidad debe ser mayor que cero.' using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.supply_movements_check_values() from public, anon, authenticated;
