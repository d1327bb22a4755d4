-- Births are written by their own functions only (the page reads them), so a restored birth
-- goes in through this one, which keeps the farm row rule itself: the caller's own farm, the
-- caller as owner. Answers how many rows it wrote.
-- Changed: a restored birth without a date takes the farm's today, not the server's.
create or replace function public.backup_insert_births(p_farm uuid, p_births jsonb) returns integer
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_n integer;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_farm is null or p_farm not in (select public.owned_hacienda_ids()) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
  insert into public.births (user_id, hacienda_id, date, sex, mother_id, father_id, animal_type,
                             weight, condition, observation, photo_path)
  select v_uid, p_farm, coalesce((e ->> 'date')::date, public.farm_today(p_farm)),
         coalesce(e ->> 'sex', 'hembra'),
         e ->> 'mother_id', e ->> 'father_id', coalesce(e ->> 'animal_type', 'vacuno'),
         (e ->> 'weight')::numeric, coalesce(e ->> 'condition', 'Sano'), e ->> 'observation',
         e ->> 'photo_path'
  from jsonb_array_elements(p_births) e;
  get diagnostics v_n = row_count;
  return v_n;
end
$$;

revoke all on function public.backup_insert_births(uuid, jsonb) from public, anon;
grant execute on function public.backup_insert_births(uuid, jsonb) to authenticated, service_role;
