-- Test-only: births are written by the births functions, so suites add them here, for the
-- caller's own farm and mother only.
create function public.conf_add_birth(p_hacienda_id uuid, p_mother uuid, p_date date,
                                      p_animal_type text default 'vacuno') returns uuid
language plpgsql security definer set search_path = ''
as $$
declare
  v_id uuid;
begin
  if not exists (select 1 from public.haciendas where id = p_hacienda_id and user_id = auth.uid()) then
    raise exception 'not your farm' using errcode = '42501';
  end if;
  if p_mother is not null and not exists (select 1 from public.animals where id = p_mother and user_id = auth.uid()) then
    raise exception 'not your animal' using errcode = '42501';
  end if;
  insert into public.births (user_id, hacienda_id, date, mother_animal_id, animal_type)
  values (auth.uid(), p_hacienda_id, p_date, p_mother, p_animal_type)
  returning id into v_id;
  return v_id;
end
$$;
grant execute on function public.conf_add_birth(uuid, uuid, date, text) to authenticated;
