-- The loan form's rule. A balance that a corrected amount would take below 0 is kept at 0 by
-- loans_follow_amount, which runs first (triggers of one event run in name order).
create or replace function public.loans_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  -- Older rows keep the amount lent under `monto`.
  if (tg_op = 'INSERT' or new.monto_original is distinct from old.monto_original
      or new.monto is distinct from old.monto)
     and (coalesce(new.monto_original, new.monto) is null
          or coalesce(new.monto_original, new.monto) <= 0
          or coalesce(new.monto_original, new.monto) = 'NaN'::numeric) then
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
