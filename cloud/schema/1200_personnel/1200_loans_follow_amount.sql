-- A corrected loan amount moves the balance by the same change, never below 0: the balance the
-- page sends was read before the correction and would otherwise leave the old debt standing.
create or replace function public.loans_follow_amount() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if new.monto_original is distinct from old.monto_original
     and old.monto_original is not null and new.monto_original is not null then
    new.monto_pendiente := greatest(
      0, coalesce(old.monto_pendiente, old.saldo_pendiente, old.monto_original)
           + new.monto_original - old.monto_original);
  end if;
  return new;
end
$$;
