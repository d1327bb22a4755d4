-- Replaces the caller's animal's shares with p_rows, a list of {breed_name, percentage}: the
-- shares must each be above 0 and add up to 100 (within 0.001). The old rows are removed and
-- the new ones written in this one call, so any refusal, also one raised by a row half-way
-- through, keeps the previous composition. Returns the number of shares written.
create or replace function public.replace_breed_composition(p_animal_id uuid, p_rows jsonb) returns integer
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_row jsonb;
  v_name text;
  v_sum numeric := 0;
  v_count integer := 0;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  perform 1 from public.animals
  where id = p_animal_id and user_id = v_uid and deleted_at is null
  for update;
  if not found then
    raise exception 'Animal no encontrado' using errcode = '42501';
  end if;
  if p_rows is null or jsonb_typeof(p_rows) <> 'array' then
    raise exception 'La composición racial debe ser una lista de razas' using errcode = '22023';
  end if;
  for v_row in select value from jsonb_array_elements(p_rows) loop
    if jsonb_typeof(v_row) <> 'object' or jsonb_typeof(v_row -> 'percentage') <> 'number'
       or jsonb_typeof(v_row -> 'breed_name') <> 'string' then
      raise exception 'Cada raza necesita un nombre y un porcentaje numérico'
        using errcode = '22023';
    end if;
    if (v_row ->> 'percentage')::numeric <= 0 then
      raise exception 'Todos los porcentajes deben ser mayores a 0' using errcode = '22023';
    end if;
    v_sum := v_sum + (v_row ->> 'percentage')::numeric;
  end loop;
  if abs(v_sum - 100) > 0.001 then
    raise exception 'La suma de porcentajes debe ser 100%%. Actual: %',
      to_char(v_sum, 'FM999999999990.0000') || '%' using errcode = '22023';
  end if;

  delete from public.animal_breed_composition where animal_id = p_animal_id;
  for v_row in select value from jsonb_array_elements(p_rows) loop
    v_name := btrim(v_row ->> 'breed_name');
    if v_name = '' then
      raise exception 'Cada raza necesita un nombre' using errcode = '22023';
    end if;
    if char_length(v_name) > 200 then
      raise exception 'El nombre de la raza admite hasta 200 caracteres' using errcode = '22023';
    end if;
    insert into public.animal_breed_composition (user_id, animal_id, breed_name, percentage, source)
    values (v_uid, p_animal_id, v_name, (v_row ->> 'percentage')::numeric, 'manual');
    v_count := v_count + 1;
  end loop;
  return v_count;
end
$$;

revoke all on function public.replace_breed_composition(uuid, jsonb) from public, anon;
grant execute on function public.replace_breed_composition(uuid, jsonb) to authenticated, service_role;
