create or replace function public.supplies_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if (tg_op = 'INSERT' or new.quantity is distinct from old.quantity) and new.quantity < 0 then
    raise exception 'La cantidad en stock no puede ser negativa' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.min_stock is distinct from old.min_stock) and new.min_stock < 0 then
    raise exception 'El stock mínimo no puede ser negativo' using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.supplies_check_values() from public, anon, authenticated;
