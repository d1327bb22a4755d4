create or replace function public.sales_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if (tg_op = 'INSERT' or new.litros is distinct from old.litros) and new.litros <= 0 then
    raise exception 'Los litros deben ser mayor a 0' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.precio_cop is distinct from old.precio_cop) and new.precio_cop < 0 then
    raise exception 'El precio en pesos no puede ser negativo' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.precio_usd is distinct from old.precio_usd) and new.precio_usd < 0 then
    raise exception 'El precio en dólares no puede ser negativo' using errcode = '23514';
  end if;
  if ((tg_op = 'INSERT' or new.tasa_bcv is distinct from old.tasa_bcv) and new.tasa_bcv < 0)
     or ((tg_op = 'INSERT' or new.tasa_p2p is distinct from old.tasa_p2p) and new.tasa_p2p < 0)
     or ((tg_op = 'INSERT' or new.tasa_cop is distinct from old.tasa_cop) and new.tasa_cop < 0) then
    raise exception 'Las tasas de cambio no pueden ser negativas' using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.sales_check_values() from public, anon, authenticated;
