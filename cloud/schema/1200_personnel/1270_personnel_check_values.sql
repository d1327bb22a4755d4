create or replace function public.personnel_check_values() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if ((tg_op = 'INSERT' or new.salario_cop is distinct from old.salario_cop)
      and (new.salario_cop < 0 or new.salario_cop = 'NaN'::numeric))
     or ((tg_op = 'INSERT' or new.salario_usd_efectivo is distinct from old.salario_usd_efectivo)
         and (new.salario_usd_efectivo < 0 or new.salario_usd_efectivo = 'NaN'::numeric))
     or ((tg_op = 'INSERT' or new.pago_bs_monto is distinct from old.pago_bs_monto)
         and (new.pago_bs_monto < 0 or new.pago_bs_monto = 'NaN'::numeric)) then
    raise exception 'El salario no puede ser negativo' using errcode = '23514';
  end if;
  return new;
end
$$;

revoke all on function public.personnel_check_values() from public, anon, authenticated;
