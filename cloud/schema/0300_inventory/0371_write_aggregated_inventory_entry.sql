-- A counted entry: a partner's lot that enters the ledger as a quantity, without individual
-- records. Its lot becomes a lot of the farm when it is not one yet (a lot of the same name in
-- other capitals is that lot, and one set aside is taken up again), so the counted exit, which
-- offers the farm's lots, can take those head out again under the same name. A count is of whole
-- head: 2.5 is refused, never rounded.
create or replace function public.write_aggregated_inventory_entry(
  p_hacienda_id uuid,
  p_date text,
  p_owner text,
  p_animal_type text,
  p_sex text,
  p_quantity numeric,
  p_lote text,
  p_weight numeric default null,
  p_supplier text default null,
  p_notes text default null
) returns public.inventory_movements
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid;
  v_owner text := btrim(coalesce(p_owner, ''));
  v_lote_text text := btrim(coalesce(p_lote, ''));
  v_supplier text := nullif(btrim(coalesce(p_supplier, '')), '');
  v_notes text := nullif(btrim(coalesce(p_notes, '')), '');
  v_date date;
  v_lote public.lotes;
  v_row public.inventory_movements;
begin
  if v_owner = '' then
    raise exception 'El propietario es obligatorio para una entrada agregada.' using errcode = '22023';
  end if;
  if v_lote_text = '' then
    raise exception 'El lote es obligatorio para una entrada agregada.' using errcode = '22023';
  end if;
  if p_quantity is null or p_quantity <= 0 or p_quantity = 'NaN'::numeric then
    raise exception 'La cantidad debe ser mayor que cero.' using errcode = '23514';
  end if;
  if p_quantity <> trunc(p_quantity) then
    raise exception 'La cantidad debe ser un número entero de cabezas.' using errcode = '23514';
  end if;
  v_uid := public.inventory_caller();
  perform public.inventory_require_farm(p_hacienda_id);
  v_date := public.inventory_parse_date(p_date, 'entrada');
  if char_length(v_lote_text) > 100 then
    raise exception 'El nombre del lote no puede superar 100 caracteres.' using errcode = '22001';
  end if;
  if char_length(v_owner) > 20000 then
    raise exception 'El nombre del propietario no puede superar 20000 caracteres.' using errcode = '22001';
  end if;
  if char_length(coalesce(v_supplier, '')) + char_length(coalesce(v_notes, '')) > 90000 then
    raise exception 'El proveedor y las notas no pueden superar 90000 caracteres.' using errcode = '22001';
  end if;

  select * into v_lote from public.lotes l
  where l.user_id = v_uid and l.hacienda_id = p_hacienda_id
    and lower(btrim(l.nombre)) = lower(v_lote_text)
  order by (l.nombre = v_lote_text) desc, l.activo desc, l.created_at
  limit 1
  for update;
  if not found then
    insert into public.lotes (user_id, hacienda_id, nombre, tipo)
    values (v_uid, p_hacienda_id, v_lote_text, 'custom')
    on conflict on constraint lotes_user_hacienda_nombre_key do nothing
    returning * into v_lote;
    if v_lote.id is null then
      select * into v_lote from public.lotes l
      where l.user_id = v_uid and l.hacienda_id = p_hacienda_id and l.nombre = v_lote_text;
    end if;
  elsif not v_lote.activo then
    update public.lotes l set activo = true, updated_at = now() where l.id = v_lote.id;
  end if;

  insert into public.inventory_movements
    (user_id, hacienda_id, date, action, quantity, lote, owner, animal_type, sex, weight,
     observation)
  values (v_uid, p_hacienda_id, v_date, 'Entrada', p_quantity, v_lote.nombre, v_owner,
          public.inventory_type_label(p_animal_type, p_sex), public.inventory_sex_label(p_sex),
          case when p_weight > 0 and p_weight <> 'NaN'::numeric then p_weight end,
          'Entrada agregada — propietario: ' || v_owner
            || coalesce(' · proveedor: ' || v_supplier, '') || coalesce('. ' || v_notes, ''))
  returning * into v_row;
  return v_row;
end
$$;

revoke all on function public.write_aggregated_inventory_entry(uuid, text, text, text, text, numeric, text, numeric, text, text) from public, anon;
grant execute on function public.write_aggregated_inventory_entry(uuid, text, text, text, text, numeric, text, numeric, text, text) to authenticated, service_role;
