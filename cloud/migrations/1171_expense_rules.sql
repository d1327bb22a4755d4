-- An expense holds what the expense form lets through: a description ("Descripción *"), an
-- amount above 0 ("Monto *"), no negative amount, value or rate in any column, and a paid part
-- that is not larger than the expense (a partial payment past the whole amount is cut to it).
-- The writing trigger says so in Spanish before any constraint's own text could reach a screen;
-- on an edit only the values that change are judged, so an older row that breaks a rule can
-- still be paid, edited otherwise, marked deleted with its farm and restored. Rows kept by older
-- versions carry no amount_original (only amount_cop and amount_usd); their amount is judged by
-- those columns alone.
--
-- Rows a farm may already hold that break these rules, left as they are (see
-- 0070_checks_where_rows_allow.sql): expenses with an empty description, with an amount of 0,
-- with a negative dollar value or rate, or paid beyond their amount; when there are any,
-- expenses_description_check, expenses_values_check or expenses_paid_check is not added and the
-- notice says how many rows break it.

create function public.expenses_check_values() returns trigger
language plpgsql set search_path = ''
as $$
declare
  v_whole numeric := coalesce(new.amount_original, new.amount_cop, 0);
begin
  if (tg_op = 'INSERT' or new.description is distinct from old.description)
     and btrim(coalesce(new.description, '')) = '' then
    raise exception 'La descripción del gasto es obligatoria.' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.amount_original is distinct from old.amount_original)
     and (new.amount_original <= 0 or new.amount_original = 'NaN'::numeric) then
    raise exception 'El monto del gasto debe ser mayor que 0.' using errcode = '23514';
  end if;
  if ((tg_op = 'INSERT' or new.amount_cop is distinct from old.amount_cop)
      and (new.amount_cop < 0 or new.amount_cop = 'NaN'::numeric))
     or ((tg_op = 'INSERT' or new.amount_usd is distinct from old.amount_usd)
         and (new.amount_usd < 0 or new.amount_usd = 'NaN'::numeric))
     or ((tg_op = 'INSERT' or new.amount_usd_p2p is distinct from old.amount_usd_p2p)
         and (new.amount_usd_p2p < 0 or new.amount_usd_p2p = 'NaN'::numeric)) then
    raise exception 'El monto del gasto no puede ser negativo.' using errcode = '23514';
  end if;
  if ((tg_op = 'INSERT' or new.tasa_p2p_at_save is distinct from old.tasa_p2p_at_save)
      and new.tasa_p2p_at_save < 0)
     or ((tg_op = 'INSERT' or new.tasa_bcv_at_save is distinct from old.tasa_bcv_at_save)
         and new.tasa_bcv_at_save < 0)
     or ((tg_op = 'INSERT' or new.tasa_cop_at_save is distinct from old.tasa_cop_at_save)
         and new.tasa_cop_at_save < 0)
     or ((tg_op = 'INSERT' or new.tasa_euro_at_save is distinct from old.tasa_euro_at_save)
         and new.tasa_euro_at_save < 0) then
    raise exception 'Las tasas de cambio no pueden ser negativas.' using errcode = '23514';
  end if;
  if ((tg_op = 'INSERT' or new.amount_paid is distinct from old.amount_paid)
      and (new.amount_paid < 0 or new.amount_paid = 'NaN'::numeric))
     or ((tg_op = 'INSERT' or new.amount_paid_usd_p2p is distinct from old.amount_paid_usd_p2p)
         and (new.amount_paid_usd_p2p < 0 or new.amount_paid_usd_p2p = 'NaN'::numeric)) then
    raise exception 'El monto pagado no puede ser negativo.' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.amount_paid is distinct from old.amount_paid
      or new.amount_original is distinct from old.amount_original
      or new.amount_cop is distinct from old.amount_cop)
     and v_whole > 0 and new.amount_paid > v_whole then
    raise exception 'El monto pagado no puede superar el monto del gasto.' using errcode = '23514';
  end if;
  return new;
end
$$;

create trigger expenses_check_values
  before insert or update on public.expenses
  for each row execute function public.expenses_check_values();

revoke all on function public.expenses_check_values() from public, anon, authenticated;

call public.add_check_where_rows_allow('public.expenses', 'expenses_description_check',
  'btrim(description) <> ''''');
call public.add_check_where_rows_allow('public.expenses', 'expenses_values_check',
  'coalesce(amount_original, 1) > 0 and coalesce(amount_usd, 0) >= 0 '
  'and coalesce(amount_usd_p2p, 0) >= 0 and coalesce(amount_paid_usd_p2p, 0) >= 0 '
  'and coalesce(tasa_p2p_at_save, 0) >= 0 and coalesce(tasa_bcv_at_save, 0) >= 0 '
  'and coalesce(tasa_cop_at_save, 0) >= 0 and coalesce(tasa_euro_at_save, 0) >= 0');
call public.add_check_where_rows_allow('public.expenses', 'expenses_paid_check',
  'coalesce(amount_original, amount_cop, 0) <= 0 '
  'or coalesce(amount_paid, 0) <= coalesce(amount_original, amount_cop, 0)');
