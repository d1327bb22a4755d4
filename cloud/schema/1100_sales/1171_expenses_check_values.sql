-- The amount is above 0 in whichever column holds it (a row without amount_original is
-- read in pesos, or in dollars when it carries only those), and no amount or rate is NaN or
-- infinite.
create or replace function public.expenses_check_values() returns trigger
language plpgsql set search_path = ''
as $$
declare
  v_whole numeric := coalesce(new.amount_original, new.amount_cop, 0);
begin
  if (tg_op = 'INSERT' or new.description is distinct from old.description)
     and btrim(coalesce(new.description, '')) = '' then
    raise exception 'La descripción del gasto es obligatoria.' using errcode = '23514';
  end if;
  if public.changed_to_non_number(to_jsonb(new), case when tg_op = 'UPDATE' then to_jsonb(old) end,
                                  array['amount_original', 'amount_cop', 'amount_usd',
                                        'amount_usd_p2p', 'amount_paid', 'amount_paid_usd_p2p',
                                        'tasa_p2p_at_save', 'tasa_bcv_at_save', 'tasa_cop_at_save',
                                        'tasa_euro_at_save']) then
    raise exception 'Los montos y las tasas del gasto deben ser números.' using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.amount_original is distinct from old.amount_original)
     and (new.amount_original <= 0 or not public.is_amount(new.amount_original)) then
    raise exception 'El monto del gasto debe ser mayor que 0.' using errcode = '23514';
  end if;
  if ((tg_op = 'INSERT' or new.amount_cop is distinct from old.amount_cop)
      and not public.is_amount(new.amount_cop))
     or ((tg_op = 'INSERT' or new.amount_usd is distinct from old.amount_usd)
         and not public.is_amount(new.amount_usd))
     or ((tg_op = 'INSERT' or new.amount_usd_p2p is distinct from old.amount_usd_p2p)
         and not public.is_amount(new.amount_usd_p2p)) then
    raise exception 'El monto del gasto no puede ser negativo.' using errcode = '23514';
  end if;
  -- Without amount_original the expense is its pesos, or its dollars when it has no pesos.
  if (tg_op = 'INSERT' or new.amount_original is distinct from old.amount_original
      or new.amount_cop is distinct from old.amount_cop
      or new.amount_usd is distinct from old.amount_usd)
     and new.amount_original is null
     and not (coalesce(new.amount_cop, 0) > 0 or coalesce(new.amount_usd, 0) > 0) then
    raise exception 'El monto del gasto debe ser mayor que 0.' using errcode = '23514';
  end if;
  if ((tg_op = 'INSERT' or new.tasa_p2p_at_save is distinct from old.tasa_p2p_at_save)
      and not public.is_amount(new.tasa_p2p_at_save))
     or ((tg_op = 'INSERT' or new.tasa_bcv_at_save is distinct from old.tasa_bcv_at_save)
         and not public.is_amount(new.tasa_bcv_at_save))
     or ((tg_op = 'INSERT' or new.tasa_cop_at_save is distinct from old.tasa_cop_at_save)
         and not public.is_amount(new.tasa_cop_at_save))
     or ((tg_op = 'INSERT' or new.tasa_euro_at_save is distinct from old.tasa_euro_at_save)
         and not public.is_amount(new.tasa_euro_at_save)) then
    raise exception 'Las tasas de cambio no pueden ser negativas.' using errcode = '23514';
  end if;
  if ((tg_op = 'INSERT' or new.amount_paid is distinct from old.amount_paid)
      and not public.is_amount(new.amount_paid))
     or ((tg_op = 'INSERT' or new.amount_paid_usd_p2p is distinct from old.amount_paid_usd_p2p)
         and not public.is_amount(new.amount_paid_usd_p2p)) then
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

revoke all on function public.expenses_check_values() from public, anon, authenticated;
