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

revoke all on function public.expenses_check_values() from public, anon, authenticated;
