-- A palpation is something seen: it cannot be dated after today (the installation's local day).
-- A palpation may not be dated after its farm's today.
create or replace function public.palpation_records_check_date() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if new.palpation_date > public.farm_today(new.hacienda_id) then
    raise exception 'La fecha de la palpación no puede estar en el futuro.' using errcode = '22023';
  end if;
  return new;
end
$$;

revoke all on function public.palpation_records_check_date() from public, anon, authenticated;
