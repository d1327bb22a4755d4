-- Records the exits of animals of one farm and, for a sale, the sale and its lines, all in one
-- transaction. Every animal must still be active: an exit already recorded (a retry whose
-- first answer was lost) is refused instead of selling the animals a second time. Answers the
-- new sale's id, or null when no sale was written.
create or replace function public.ceba_register_exit(p_exits jsonb, p_sale jsonb default null) returns uuid
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_exit jsonb;
  v_ids uuid[] := '{}';
  v_id uuid;
  v_status text;
  v_date date;
  v_weight numeric;
  v_farm uuid;
  v_farms integer;
  v_found integer;
  v_inactive integer;
  v_first_date date;
  v_total_weight numeric := 0;
  v_sold integer := 0;
  v_price numeric;
  v_currency text;
  v_buyer text;
  v_sale_id uuid;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_exits is null or jsonb_typeof(p_exits) <> 'array' or jsonb_array_length(p_exits) = 0 then
    raise exception 'No hay animales para registrar' using errcode = '22023';
  end if;

  for v_exit in select value from jsonb_array_elements(p_exits) loop
    if jsonb_typeof(v_exit) <> 'object' then
      raise exception 'Salida no válida' using errcode = '22023';
    end if;
    begin
      v_id := (v_exit ->> 'id')::uuid;
      v_date := (v_exit ->> 'exit_date')::date;
      v_weight := case when jsonb_typeof(v_exit -> 'exit_weight') = 'number'
                       then (v_exit ->> 'exit_weight')::numeric end;
    exception when invalid_text_representation or datetime_field_overflow
                   or invalid_datetime_format then
      raise exception 'Salida no válida' using errcode = '22023';
    end;
    v_status := v_exit ->> 'status';
    if v_id is null or v_date is null or v_status is null
       or v_status not in ('vendido', 'muerto') then
      raise exception 'Salida no válida' using errcode = '22023';
    end if;
    if v_exit ? 'exit_weight' and jsonb_typeof(v_exit -> 'exit_weight') not in ('number', 'null') then
      raise exception 'El peso de salida no es un número' using errcode = '22023';
    end if;
    if v_weight is not null and (v_weight < 0 or v_weight = 'NaN'::numeric) then
      raise exception 'El peso de salida no puede ser negativo' using errcode = '22023';
    end if;
    if v_id = any (v_ids) then
      raise exception 'Un animal aparece dos veces en la salida' using errcode = '22023';
    end if;
    v_ids := v_ids || v_id;
    v_first_date := coalesce(v_first_date, v_date);
    v_total_weight := v_total_weight + coalesce(v_weight, 0);
    if v_status = 'vendido' then
      v_sold := v_sold + 1;
    end if;
  end loop;

  -- Lock the animals, so two overlapping calls for the same animals run one after the other.
  perform 1 from public.ceba_animals a
  where a.id = any (v_ids) and a.user_id = v_uid and a.deleted_at is null
  order by a.id for update;
  select count(*), count(distinct a.hacienda_id), count(*) filter (where a.status <> 'activo'),
         min(a.hacienda_id::text)::uuid
    into v_found, v_farms, v_inactive, v_farm
  from public.ceba_animals a
  where a.id = any (v_ids) and a.user_id = v_uid and a.deleted_at is null;
  if v_found <> cardinality(v_ids) then
    raise exception 'Animal no encontrado' using errcode = '42501';
  end if;
  if v_farms <> 1 then
    raise exception 'Los animales deben ser de una misma hacienda' using errcode = '22023';
  end if;
  if v_inactive > 0 then
    raise exception 'La salida de estos animales ya estaba registrada' using errcode = 'P0001';
  end if;

  if p_sale is not null and jsonb_typeof(p_sale) = 'object' and v_sold > 0 then
    v_buyer := btrim(coalesce(p_sale ->> 'buyer_name', ''));
    if v_buyer = '' then
      raise exception 'El comprador es requerido' using errcode = '22023';
    end if;
    if p_sale ? 'price_per_kg' and jsonb_typeof(p_sale -> 'price_per_kg') not in ('number', 'null') then
      raise exception 'El precio por kg no es un número' using errcode = '22023';
    end if;
    v_price := coalesce((p_sale ->> 'price_per_kg')::numeric, 0);
    if v_price < 0 or v_price = 'NaN'::numeric then
      raise exception 'El precio por kg no puede ser negativo' using errcode = '22023';
    end if;
    v_currency := coalesce(p_sale ->> 'currency', 'COP');
    if v_currency not in ('COP', 'USD', 'BS') then
      raise exception 'Moneda no válida' using errcode = '22023';
    end if;
    insert into public.ceba_sales (user_id, hacienda_id, date, buyer_name, total_animals,
                                   total_weight, price_per_kg, total_price, currency, notes)
    values (v_uid, v_farm, v_first_date, p_sale ->> 'buyer_name', jsonb_array_length(p_exits),
            v_total_weight, v_price, v_total_weight * v_price, v_currency,
            nullif(p_sale ->> 'notes', ''))
    returning id into v_sale_id;
  end if;

  update public.ceba_animals a
  set status = e.status,
      exit_date = e.exit_date,
      exit_weight = nullif(e.exit_weight, 0),
      exit_reason = nullif(e.exit_reason, '')
  from jsonb_to_recordset(p_exits)
         as e(id uuid, status text, exit_date date, exit_weight numeric, exit_reason text)
  where a.id = e.id and a.user_id = v_uid;

  if v_sale_id is not null then
    insert into public.ceba_sale_animals (user_id, hacienda_id, sale_id, animal_id, exit_weight)
    select v_uid, v_farm, v_sale_id, e.id, coalesce(e.exit_weight, 0)
    from jsonb_to_recordset(p_exits) as e(id uuid, status text, exit_weight numeric)
    where e.status = 'vendido';
  end if;

  return v_sale_id;
end
$$;

revoke all on function public.ceba_register_exit(jsonb, jsonb) from public, anon;
grant execute on function public.ceba_register_exit(jsonb, jsonb) to authenticated, service_role;
