-- The births table takes writes only through functions, so the example data writes its births
-- and removes them again through these two: within a farm of the caller and with the caller's
-- own animals of that farm only.
-- An example birth without a date takes the farm's today, not the server's.
create or replace function public.insert_demo_births(p_hacienda_id uuid, p_rows jsonb) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_out jsonb;
begin
  perform public.inventory_require_farm(p_hacienda_id);
  if p_rows is null or jsonb_typeof(p_rows) <> 'array' then
    raise exception 'Los partos deben ser una lista.' using errcode = '22023';
  end if;
  if jsonb_array_length(p_rows) > 1000 then
    raise exception 'Demasiados partos en una sola operación (máximo 1000).' using errcode = '54000';
  end if;
  if exists (select 1 from jsonb_array_elements(p_rows) r where jsonb_typeof(r) <> 'object') then
    raise exception 'Cada parto debe ser un objeto.' using errcode = '22023';
  end if;
  if exists (
    select 1
    from jsonb_array_elements(p_rows) r
    cross join lateral (values (r ->> 'child_animal_id'), (r ->> 'mother_animal_id'),
                               (r ->> 'father_animal_id')) as v (id)
    where v.id is not null
      and not exists (select 1 from public.animals a
                      where a.id = v.id::uuid and a.user_id = v_uid
                        and a.hacienda_id = p_hacienda_id)
  ) then
    raise exception 'Uno de los animales del parto no pertenece a esta hacienda.' using errcode = '42501';
  end if;

  with ins as (
    insert into public.births
      (user_id, hacienda_id, date, sex, child_code, child_animal_id, mother_id, father_id,
       mother_animal_id, father_animal_id, animal_type, weight, condition, observation,
       birth_date_confidence)
    select v_uid, p_hacienda_id, coalesce((r ->> 'date')::date, public.farm_today(p_hacienda_id)),
           coalesce(r ->> 'sex', 'hembra'), r ->> 'child_code', (r ->> 'child_animal_id')::uuid,
           r ->> 'mother_id', r ->> 'father_id', (r ->> 'mother_animal_id')::uuid,
           (r ->> 'father_animal_id')::uuid, coalesce(r ->> 'animal_type', 'vacuno'),
           (r ->> 'weight')::numeric, coalesce(r ->> 'condition', 'Sano'), r ->> 'observation',
           coalesce(r ->> 'birth_date_confidence', 'verified')
    from jsonb_array_elements(p_rows) with ordinality as t (r, ord)
    order by ord
    returning id, child_code
  )
  select coalesce(jsonb_agg(jsonb_build_object('id', ins.id, 'child_code', ins.child_code)), '[]'::jsonb)
    into v_out
  from ins;
  return v_out;
end
$$;

revoke all on function public.insert_demo_births(uuid, jsonb) from public, anon;
grant execute on function public.insert_demo_births(uuid, jsonb) to authenticated, service_role;
