-- Stores a whole buyer map in one transaction: creates the buyers it names that the farm lacks
-- and rewrites the tranches of every buyer it names, in the order given. Buyers it does not name
-- keep theirs. p_buyers is a JSON array of {name, vaca: [tranche], bufala: [tranche]}, tranche
-- {tipo, precio, porcentaje}. Fails as a whole, so a failed save keeps the stored rules.
create or replace function public.save_buyers_with_pricing(p_hacienda_id uuid, p_buyers jsonb)
returns void
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_buyer jsonb;
  v_name text;
  v_id text;
  v_kind text;
  v_tranche jsonb;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_hacienda_id is not null
     and p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
  if p_buyers is null or jsonb_typeof(p_buyers) <> 'array' then
    raise exception 'La lista de compradores no es válida' using errcode = '22023';
  end if;

  for v_buyer in select value from jsonb_array_elements(p_buyers) loop
    v_name := btrim(coalesce(v_buyer ->> 'name', ''));
    if v_name = '' then
      raise exception 'El nombre del comprador es obligatorio' using errcode = '22023';
    end if;

    select b.id into v_id from public.buyers b
    where b.user_id = v_uid and b.hacienda_id is not distinct from p_hacienda_id and b.name = v_name;
    if v_id is null then
      insert into public.buyers (user_id, hacienda_id, name)
      values (v_uid, p_hacienda_id, v_name)
      returning id into v_id;
    end if;

    delete from public.buyer_pricing p where p.buyer_id = v_id;

    foreach v_kind in array array['vaca', 'bufala'] loop
      if jsonb_typeof(v_buyer -> v_kind) = 'array' then
        for v_tranche in select value from jsonb_array_elements(v_buyer -> v_kind) loop
          insert into public.buyer_pricing (buyer_id, milk_type, tipo, precio, porcentaje)
          values (v_id, v_kind, coalesce(v_tranche ->> 'tipo', 'USD Tasa BCV'),
                  coalesce((v_tranche ->> 'precio')::numeric, 0),
                  coalesce((v_tranche ->> 'porcentaje')::numeric, 0));
        end loop;
      end if;
    end loop;
  end loop;
end
$$;

revoke all on function public.save_buyers_with_pricing(uuid, jsonb) from public, anon;
grant execute on function public.save_buyers_with_pricing(uuid, jsonb) to authenticated, service_role;
