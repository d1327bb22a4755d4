-- A move between lots: the edited movement becomes the outgoing half and the incoming half is a
-- new movement, both or neither. Runs as the caller, so the row rules decide.
-- A move between lots from the movement form is the page's own edit, so both of its halves are
-- held to the counts. Otherwise as in 0301_herd_ledger_functions.sql.
-- A half without a date takes the farm's today.
create or replace function public.save_inventory_lot_move(
  p_hacienda_id uuid, p_outgoing jsonb, p_incoming jsonb
) returns setof public.inventory_movements
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_id uuid;
  v_out public.inventory_movements;
  v_in public.inventory_movements;
  v_half jsonb;
begin
  if v_uid is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  if p_hacienda_id is null or p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'No tienes acceso a esa hacienda.' using errcode = '42501';
  end if;
  if jsonb_typeof(p_outgoing) <> 'object' or jsonb_typeof(p_incoming) <> 'object' then
    raise exception 'Faltan las dos mitades del traslado.' using errcode = '22023';
  end if;
  v_id := case when coalesce(p_outgoing ->> 'id', '') ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
               then (p_outgoing ->> 'id')::uuid end;
  -- Both halves are the page's own edit: the ledger's counts hold for them (see the trigger).
  perform set_config('corralix.check_ledger', 'on', true);
  v_half := p_outgoing - 'id' - 'user_id' - 'hacienda_id' - 'created_by_profile_id'
            - 'created_at' - 'updated_at' - 'deleted_at';
  if v_id is not null then
    update public.inventory_movements m
    set (date, quantity, lote, owner, action, observation, weight, sex, animal_type) =
        (select coalesce(r.date, m.date), coalesce(r.quantity, m.quantity), r.lote, r.owner,
                r.action, r.observation,
                case when v_half ? 'weight' then r.weight else m.weight end,
                case when v_half ? 'sex' then r.sex else m.sex end,
                case when v_half ? 'animal_type' then r.animal_type else m.animal_type end
         from jsonb_populate_record(null::public.inventory_movements, v_half) r)
    where m.id = v_id and m.user_id = v_uid and m.hacienda_id = p_hacienda_id
    returning m.* into v_out;
  end if;
  if v_out.id is null then
    insert into public.inventory_movements
      (id, user_id, hacienda_id, date, quantity, lote, owner, action, observation, weight, sex,
       animal_type)
    select coalesce(v_id, gen_random_uuid()), v_uid, p_hacienda_id,
           coalesce(r.date, public.farm_today(p_hacienda_id)),
           coalesce(r.quantity, 0), r.lote, r.owner, r.action, r.observation, r.weight, r.sex,
           r.animal_type
    from jsonb_populate_record(null::public.inventory_movements, v_half) r
    returning * into v_out;
  end if;
  insert into public.inventory_movements
    (user_id, hacienda_id, date, quantity, lote, owner, action, observation, weight, sex, animal_type)
  select v_uid, p_hacienda_id, coalesce(r.date, public.farm_today(p_hacienda_id)),
         coalesce(r.quantity, 0), r.lote,
         r.owner, r.action, r.observation, r.weight, r.sex, r.animal_type
  from jsonb_populate_record(null::public.inventory_movements,
                             p_incoming - 'id' - 'user_id' - 'hacienda_id' - 'created_by_profile_id'
                             - 'created_at' - 'updated_at' - 'deleted_at') r
  returning * into v_in;
  perform set_config('corralix.check_ledger', '', true);
  return next v_out;
  return next v_in;
end
$$;

revoke all on function public.save_inventory_lot_move(uuid, jsonb, jsonb) from public, anon;
grant execute on function public.save_inventory_lot_move(uuid, jsonb, jsonb) to authenticated, service_role;
