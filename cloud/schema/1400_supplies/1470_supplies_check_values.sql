-- An item's average cost is not negative, NaN or infinite either (the store report
-- multiplies it by the stock into the store's value).
create or replace function public.supplies_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if public.changed_to_non_number(to_jsonb(new), case when tg_op = 'UPDATE' then to_jsonb(old) end,
                                  array['cost_avg']) then
    raise exception 'El costo promedio debe ser un número.' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.quantity is distinct from old.quantity) and new.quantity < 0 then
    raise exception 'La cantidad en stock no puede ser negativa' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.min_stock is distinct from old.min_stock) and new.min_stock < 0 then
    raise exception 'El stock mínimo no puede ser negativo' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.cost_avg is distinct from old.cost_avg)
     and not public.is_amount(new.cost_avg) then
    raise exception 'El costo promedio no puede ser negativo' using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.supplies_check_values() from public, anon, authenticated;
