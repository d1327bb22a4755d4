-- The death of one active animal of the caller: the exit writes its status, its death record,
-- its "death" event and its "Muerte" movement; the calf's open weaning follows by trigger.
create or replace function public.register_animal_death(
  p_animal_id uuid,
  p_date text,
  p_cause text default null,
  p_notes text default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_animal public.animals;
  v_cause text := coalesce(nullif(btrim(coalesce(p_cause, '')), ''), 'No especificada');
  v_notes text := nullif(btrim(coalesce(p_notes, '')), '');
  v_date date := public.inventory_parse_date(p_date, 'muerte');
begin
  select * into v_animal from public.animals a
  where a.id = p_animal_id and a.user_id = v_uid and a.deleted_at is null
    and a.hacienda_id in (select public.owned_hacienda_ids())
  for update;
  if not found then
    raise exception 'Animal no encontrado.' using errcode = '42501';
  end if;
  if v_animal.status <> 'activo' then
    raise exception 'Sólo se registra la muerte de un animal activo; este está "%".', v_animal.status
      using errcode = 'P0001';
  end if;
  if char_length(v_cause) > 200 then
    raise exception 'La causa no puede superar 200 caracteres.' using errcode = '22001';
  end if;
  if char_length(coalesce(v_notes, '')) > 5000 then
    raise exception 'Las observaciones no pueden superar 5000 caracteres.' using errcode = '22001';
  end if;
  perform public.exit_animals(array[v_animal.id], v_animal.hacienda_id, 'muerto', to_char(v_date, 'YYYY-MM-DD'),
                              jsonb_build_object('reason', v_cause, 'notes', v_notes));
  return jsonb_build_object('animal_id', v_animal.id, 'status', 'muerto');
end
$$;

revoke all on function public.register_animal_death(uuid, text, text, text) from public, anon;
grant execute on function public.register_animal_death(uuid, text, text, text) to authenticated, service_role;
