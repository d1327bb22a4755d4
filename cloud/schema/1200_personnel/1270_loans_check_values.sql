-- The loan form's rule. The balance is kept by loans_keep_balance, which runs first (triggers of
-- one event run in name order).
create or replace function public.loans_check_values() returns trigger
language plpgsql set search_path = ''
as $$
declare
  v_amount numeric := coalesce(new.monto_original, new.monto);
begin
  -- Older rows keep the amount lent under `monto`.
  if (tg_op = 'INSERT' or new.monto_original is distinct from old.monto_original
      or new.monto is distinct from old.monto)
     and (v_amount is null or v_amount <= 0 or v_amount = 'NaN'::numeric
          or v_amount = 'Infinity'::numeric) then
    raise exception 'Ingrese un monto válido' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.monto_pendiente is distinct from old.monto_pendiente)
     and (new.monto_pendiente < 0 or new.monto_pendiente = 'NaN'::numeric) then
    raise exception 'El saldo pendiente del préstamo no puede ser negativo' using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.loans_check_values() from public, anon, authenticated;
