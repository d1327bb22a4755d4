-- A buyer's price per litre is not negative, as a sale's is not, and both the price and the
-- share are numbers (NaN and infinity would poison the comparator's ranking).
create or replace function public.buyer_pricing_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if public.changed_to_non_number(to_jsonb(new), case when tg_op = 'UPDATE' then to_jsonb(old) end,
                                  array['precio', 'porcentaje']) then
    raise exception 'El precio y el porcentaje del tramo deben ser números.' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.precio is distinct from old.precio)
     and not public.is_amount(new.precio) then
    raise exception 'El precio del tramo no puede ser negativo.' using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.buyer_pricing_check_values() from public, anon, authenticated;
