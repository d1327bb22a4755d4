-- The money rows of a farm that break a rule of its records, stored before the rule was kept:
-- one row each with the rule, the table, the row's id and what is wrong, in Spanish. Nothing is
-- changed. The rules:
--   R10 a loan's repayments never add up to more than the loan, and its balance is the loan less
--       its repayments;
--   R11 a loan and a payroll payment name an employee of the same farm;
--   R12 every money amount is positive where the screen requires it, not negative elsewhere, and
--       a number (not NaN nor infinite), in whichever column it is stored.
-- Read with the caller's own rights, for a farm of the caller's.
create or replace function public.farm_rule_breaks_money(p_hacienda_id uuid)
returns table (rule text, table_name text, row_id text, detail text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  if p_hacienda_id is null or p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;

  return query
  with loan as (
    select l.id, coalesce(l.monto_original, l.monto) as amount,
           coalesce(l.monto_pendiente, l.saldo_pendiente, l.monto_original, l.monto) as balance,
           (select coalesce(sum(lp.monto), 0) from public.loan_payments lp where lp.loan_id = l.id)
             as paid
    from public.loans l
    where l.hacienda_id = p_hacienda_id
  )
  select 'R10', 'loans', loan.id,
         case when loan.paid > loan.amount
              then format('Los abonos suman %s, más que el préstamo (%s).',
                          trim_scale(loan.paid), trim_scale(loan.amount))
              else format('El saldo pendiente (%s) no es el monto del préstamo (%s) menos sus abonos (%s).',
                          trim_scale(loan.balance), trim_scale(loan.amount), trim_scale(loan.paid))
         end
  from loan
  where public.is_amount(loan.amount) and loan.amount > 0
    and (loan.paid > loan.amount or loan.balance is distinct from loan.amount - loan.paid)

  union all
  select 'R11', 'loans', l.id,
         format('El préstamo nombra un empleado que no está registrado en esta finca (%s).',
                l.personnel_id)
  from public.loans l
  where l.hacienda_id = p_hacienda_id
    and not exists (select 1 from public.personnel p
                    where p.id = l.personnel_id and p.hacienda_id = l.hacienda_id
                      and p.user_id = l.user_id)

  union all
  select 'R11', 'payroll_payments', pp.id,
         format('El pago de nómina del periodo %s nombra un empleado que no está registrado en esta finca (%s).',
                pp.periodo, pp.personnel_id)
  from public.payroll_payments pp
  where pp.hacienda_id = p_hacienda_id
    and not exists (select 1 from public.personnel p
                    where p.id = pp.personnel_id and p.hacienda_id = pp.hacienda_id
                      and p.user_id = pp.user_id)

  union all
  select 'R12', 'loans', l.id, 'El préstamo no tiene un monto mayor que 0.'
  from public.loans l
  where l.hacienda_id = p_hacienda_id
    and not (public.is_amount(coalesce(l.monto_original, l.monto))
             and coalesce(l.monto_original, l.monto) > 0)

  union all
  select 'R12', 'loan_payments', lp.id,
         format('Un abono del %s no es un monto mayor que 0 (%s).',
                coalesce(to_char(lp.fecha, 'DD/MM/YYYY'), 'día sin fecha'), lp.monto)
  from public.loan_payments lp
  join public.loans l on l.id = lp.loan_id
  where l.hacienda_id = p_hacienda_id
    and not (public.is_amount(lp.monto) and lp.monto > 0)

  union all
  select 'R12', 'expenses', e.id,
         format('El gasto «%s» del %s no tiene un monto mayor que 0, o uno de sus montos o tasas es negativo o no es un número.',
                e.description, to_char(e.date, 'DD/MM/YYYY'))
  from public.expenses e
  where e.hacienda_id = p_hacienda_id
    and not (
      case when e.amount_original is not null then e.amount_original > 0
           else coalesce(e.amount_cop, 0) > 0 or coalesce(e.amount_usd, 0) > 0 end
      and public.is_amount(e.amount_original) and public.is_amount(e.amount_cop)
      and public.is_amount(e.amount_usd) and public.is_amount(e.amount_usd_p2p)
      and public.is_amount(e.amount_paid) and public.is_amount(e.amount_paid_usd_p2p)
      and public.is_amount(e.tasa_p2p_at_save) and public.is_amount(e.tasa_bcv_at_save)
      and public.is_amount(e.tasa_cop_at_save) and public.is_amount(e.tasa_euro_at_save))

  union all
  select 'R12', 'sales', s.id::text,
         format('La venta de leche del %s tiene %s litros o un precio o una tasa negativa.',
                coalesce(to_char(coalesce(s.fecha_cierre, s.fecha_inicio), 'DD/MM/YYYY'), 'día sin fecha'),
                s.litros)
  from public.sales s
  where s.hacienda_id = p_hacienda_id and s.deleted_at is null
    and not (s.litros > 0 and public.is_amount(s.precio_cop) and public.is_amount(s.precio_usd)
             and public.is_amount(s.tasa_bcv) and public.is_amount(s.tasa_p2p)
             and public.is_amount(s.tasa_cop))

  union all
  select 'R12', 'personnel', p.id,
         format('Un salario de %s es negativo o no es un número.', p.nombre)
  from public.personnel p
  where p.hacienda_id = p_hacienda_id
    and not (public.is_amount(p.salario_cop) and public.is_amount(p.salario_usd_efectivo)
             and public.is_amount(p.pago_bs_monto) and public.is_amount(p.pago_cop_monto)
             and public.is_amount(p.salary_cop) and public.is_amount(p.pago_usd_monto)
             and public.is_amount(p.salary_usd) and public.is_amount(p.salario_bs))

  union all
  select 'R12', 'payroll_payments', pp.id,
         format('Un monto del pago de nómina del periodo %s es negativo o no es un número.', pp.periodo)
  from public.payroll_payments pp
  where pp.hacienda_id = p_hacienda_id
    and not (public.is_amount(pp.salario_base_cop) and public.is_amount(pp.salary_base_cop)
             and public.is_amount(pp.salario_usd_efectivo) and public.is_amount(pp.descuento_dias)
             and public.is_amount(pp.abono_prestamo) and public.is_amount(pp.total_neto_cop)
             and public.is_amount(pp.total_neto_usd) and public.is_amount(pp.salario_bs)
             and public.is_amount(pp.monto_bs) and public.is_amount(pp.total_neto_bs)
             and public.is_amount(pp.neto_bs) and public.is_amount(pp.tasa_bcv))

  union all
  select 'R12', 'buyer_pricing', bp.id::text,
         format('Un precio de %s es negativo o no es un número (%s).', b.name, bp.precio)
  from public.buyer_pricing bp
  join public.buyers b on b.id = bp.buyer_id
  where b.hacienda_id = p_hacienda_id and not public.is_amount(bp.precio)

  union all
  select 'R12', 'supplies', su.id,
         format('El costo promedio de %s es negativo o no es un número (%s).', su.name, su.cost_avg)
  from public.supplies su
  where su.hacienda_id = p_hacienda_id and not public.is_amount(su.cost_avg);
end
$$;

revoke all on function public.farm_rule_breaks_money(uuid) from public, anon;
grant execute on function public.farm_rule_breaks_money(uuid) to authenticated, service_role;
