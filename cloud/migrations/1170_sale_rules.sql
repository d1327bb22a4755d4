-- A milk sale holds what the sale form lets through: at least one litre ("Los litros deben ser
-- mayor a 0") and prices and rates that are not negative (a negative price per litre is no
-- sale; a rate of 0 stands for a missing one). The writing trigger says so in Spanish before
-- any constraint's own text could reach a screen; on an edit only the values that change are
-- judged, so an older row that breaks a rule can still be edited otherwise, marked deleted with
-- its farm and restored.
--
-- Rows a farm may already hold that break these rules, left as they are (see
-- 0070_checks_where_rows_allow.sql): sales of 0 or fewer litres (older backups restore 0 for a
-- missing amount) and sales with a negative price or rate; when there are any,
-- sales_litros_check or sales_amounts_check is not added and the notice says how many rows
-- break it.

create function public.sales_check_values() returns trigger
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

create trigger sales_check_values
  before insert or update on public.sales
  for each row execute function public.sales_check_values();

revoke all on function public.sales_check_values() from public, anon, authenticated;

call public.add_check_where_rows_allow('public.sales', 'sales_litros_check', 'litros > 0');
call public.add_check_where_rows_allow('public.sales', 'sales_amounts_check',
  'precio_cop >= 0 and precio_usd >= 0 and coalesce(tasa_bcv, 0) >= 0 '
  'and coalesce(tasa_p2p, 0) >= 0 and coalesce(tasa_cop, 0) >= 0');
