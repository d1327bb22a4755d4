create or replace function public.inventory_movements_check() returns trigger
language plpgsql set search_path = ''
as $$
declare
  v_context text;
  v_new_part numeric := 0;
  v_old_part numeric := 0;
  v_new_key text[];
  v_old_key text[];
  v_key text[];
  v_delta numeric;
  v_before numeric;
  v_after numeric;
begin
  if (tg_op = 'INSERT' or new.quantity is distinct from old.quantity)
     and (new.quantity is null or new.quantity <= 0 or new.quantity = 'NaN'::numeric) then
    raise exception 'La cantidad debe ser mayor que cero.' using errcode = '23514';
  end if;
  -- A head is counted whole: half a cow is no stock.
  if (tg_op = 'INSERT' or new.quantity is distinct from old.quantity)
     and new.quantity <> trunc(new.quantity) then
    raise exception 'La cantidad debe ser un número entero de cabezas.' using errcode = '23514';
  end if;
  -- Heads do not die or leave ahead of the farm's today, whoever writes the row.
  if (tg_op = 'INSERT' or new.date is distinct from old.date or new.action is distinct from old.action)
     and new.deleted_at is null
     and (lower(coalesce(new.action, '')) like '%muerte%' or lower(coalesce(new.action, '')) like '%salida%')
     and new.date > public.farm_today(new.hacienda_id) then
    raise exception 'La fecha de % (%) no puede ser posterior a hoy (%).',
      case when lower(new.action) like '%muerte%' then 'la muerte' else 'la salida' end,
      to_char(new.date, 'DD/MM/YYYY'), to_char(public.farm_today(new.hacienda_id), 'DD/MM/YYYY')
      using errcode = '23514';
  end if;
  if (tg_op = 'INSERT' or new.weight is distinct from old.weight)
     and (new.weight < 0 or new.weight = 'NaN'::numeric) then
    raise exception 'El peso total no puede ser negativo.' using errcode = '23514';
  end if;

  -- Only a statement the page sent itself, or a function that asks for it, is held to the
  -- counts: a statement run inside a function has more than one line of context.
  get diagnostics v_context = pg_context;
  if strpos(v_context, E'\n') > 0
     and coalesce(current_setting('corralix.check_ledger', true), '') <> 'on' then
    return new;
  end if;

  -- What this row adds to its count, and what it added before the change. A row marked deleted
  -- adds nothing any more.
  if new.deleted_at is null then
    v_new_part := new.quantity * case
      when lower(coalesce(new.action, '')) = 'nacimiento'
           or lower(coalesce(new.action, '')) like '%entrada%' then 1
      when lower(coalesce(new.action, '')) = 'muerte'
           or lower(coalesce(new.action, '')) like '%salida%' then -1
      else 0 end;
  end if;
  if tg_op = 'UPDATE' and old.deleted_at is null then
    v_old_part := old.quantity * case
      when lower(coalesce(old.action, '')) = 'nacimiento'
           or lower(coalesce(old.action, '')) like '%entrada%' then 1
      when lower(coalesce(old.action, '')) = 'muerte'
           or lower(coalesce(old.action, '')) like '%salida%' then -1
      else 0 end;
  end if;

  -- The counts this change touches: the row's own (farm, owner, lot, kind), before and after.
  v_new_key := array[new.hacienda_id::text,
                     coalesce(nullif(btrim(coalesce(new.owner, '')), ''), 'Propias'),
                     coalesce(nullif(btrim(coalesce(new.lote, '')), ''), 'General'),
                     btrim(coalesce(new.animal_type, ''))];
  if tg_op = 'UPDATE' then
    v_old_key := array[old.hacienda_id::text,
                       coalesce(nullif(btrim(coalesce(old.owner, '')), ''), 'Propias'),
                       coalesce(nullif(btrim(coalesce(old.lote, '')), ''), 'General'),
                       btrim(coalesce(old.animal_type, ''))];
  end if;

  for i in 1 .. 2 loop
    v_key := case i when 1 then v_new_key else v_old_key end;
    continue when v_key is null or (i = 2 and v_key = v_new_key);
    v_delta := case when v_key = v_new_key then v_new_part else 0 end
               - case when v_key = v_old_key then v_old_part else 0 end;
    continue when v_delta >= 0;

    -- One check of a farm's counts at a time, so two exits cannot both spend the same head.
    perform pg_advisory_xact_lock(hashtextextended('inventory-balance:' || v_key[1], 0));
    -- The caller's own rows only: the row rules hide every other account's.
    select coalesce(sum(m.quantity * case
             when lower(coalesce(m.action, '')) = 'nacimiento'
                  or lower(coalesce(m.action, '')) like '%entrada%' then 1
             when lower(coalesce(m.action, '')) = 'muerte'
                  or lower(coalesce(m.action, '')) like '%salida%' then -1
             else 0 end), 0)
      into v_before
    from public.inventory_movements m
    where m.user_id = new.user_id and m.hacienda_id = v_key[1]::uuid and m.deleted_at is null
      and coalesce(nullif(btrim(coalesce(m.owner, '')), ''), 'Propias') = v_key[2]
      and coalesce(nullif(btrim(coalesce(m.lote, '')), ''), 'General') = v_key[3]
      and btrim(coalesce(m.animal_type, '')) = v_key[4];
    v_after := v_before + v_delta;
    continue when v_after >= 0;

    if tg_op = 'INSERT' then
      raise exception 'Saldo insuficiente: % tiene % %(s) en "%", pero estás bajando %.',
        v_key[2], trim_scale(v_before), coalesce(nullif(lower(v_key[4]), ''), 'animal'),
        v_key[3], trim_scale(new.quantity)
        using errcode = '23514';
    end if;
    if new.deleted_at is not null and old.deleted_at is null then
      raise exception 'Borrar este movimiento dejaría el inventario de % en "%"% en % cabezas. Borra antes las salidas que dependen de él.',
        v_key[2], v_key[3],
        coalesce(' (' || nullif(v_key[4], '') || ')', ''), trim_scale(v_after)
        using errcode = '23514';
    end if;
    raise exception 'Este cambio dejaría el inventario de % en "%"% en % cabezas. Revisa las salidas de ese lote antes de cambiar el movimiento.',
      v_key[2], v_key[3],
      coalesce(' (' || nullif(v_key[4], '') || ')', ''), trim_scale(v_after)
      using errcode = '23514';
  end loop;
  return new;
end
$$;
