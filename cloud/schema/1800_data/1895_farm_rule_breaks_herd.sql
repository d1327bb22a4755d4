-- The farm's rows that break a rule of its herd: parents, lactations, head counts and lots. Rows
-- stored before a rule existed are kept as they were; this names them, with the rule's id and
-- what is wrong in the screens' words, so the owner can mend them. Runs as the caller: the row
-- rules decide which rows it reads.
create or replace function public.farm_rule_breaks_herd(p_hacienda_id uuid)
returns table (rule text, table_name text, row_id text, detail text)
language plpgsql stable security invoker set search_path = ''
as $$
begin
  if p_hacienda_id is null or p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'No tienes acceso a esa hacienda.' using errcode = '42501';
  end if;

  return query
  -- R4: a birth's mother alive on the farm that day, a female; its father a male.
  select 'R4', 'births', b.id::text,
         format('Parto del %s (cría %s): %s.', to_char(b.date, 'DD/MM/YYYY'),
                coalesce(b.child_code, '—'),
                case when m.sex = 'macho' then format('la madre %s es macho', m.code)
                     when m.birth_date >= b.date
                     then format('la madre %s nació el %s', m.code, to_char(m.birth_date, 'DD/MM/YYYY'))
                     else format('la madre %s %s el %s', m.code,
                                 case m.status when 'muerto' then 'murió'
                                               when 'vendido' then 'se vendió'
                                               else 'salió de la finca' end,
                                 to_char(m.exit_date, 'DD/MM/YYYY')) end)
  from public.births b
  join public.animals m on m.id = b.mother_animal_id
  where b.hacienda_id = p_hacienda_id and b.deleted_at is null
    and (m.sex = 'macho' or m.birth_date >= b.date
         or (m.status <> 'activo' and m.exit_date < b.date))
  union all
  select 'R4', 'births', b.id::text,
         format('Parto del %s (cría %s): el padre %s es hembra.', to_char(b.date, 'DD/MM/YYYY'),
                coalesce(b.child_code, '—'), f.code)
  from public.births b
  join public.animals f on f.id = b.father_animal_id
  where b.hacienda_id = p_hacienda_id and b.deleted_at is null and f.sex = 'hembra'
  union all
  select 'R4', 'animals', c.id::text,
         format('%s nació el %s, pero su madre %s %s.', c.code, to_char(c.birth_date, 'DD/MM/YYYY'),
                m.code,
                case when m.birth_date >= c.birth_date
                     then 'nació el ' || to_char(m.birth_date, 'DD/MM/YYYY')
                     else case m.status when 'muerto' then 'murió' when 'vendido' then 'se vendió'
                                        else 'salió de la finca' end
                          || ' el ' || to_char(m.exit_date, 'DD/MM/YYYY') end)
  from public.animals c
  join public.animals m on m.id = c.mother_animal_id
  where c.hacienda_id = p_hacienda_id and c.deleted_at is null and c.birth_date is not null
    and (m.birth_date >= c.birth_date or (m.status <> 'activo' and m.exit_date < c.birth_date))
  union all
  select 'R4', 'reproduction_cycles', r.id::text,
         format('Ciclo reproductivo abierto del parto del %s: %s está "%s".',
                to_char(r.calving_date, 'DD/MM/YYYY'), m.code, m.status)
  from public.reproduction_cycles r
  join public.animals m on m.id = r.mother_animal_id
  where r.hacienda_id = p_hacienda_id and r.deleted_at is null and r.closed_at is null
    and (m.status <> 'activo' or m.deleted_at is not null or m.sex = 'macho')
  union all
  -- R5: a reference linked from the queue still shows the text typed before the link.
  select 'R5', 'births', b.id::text,
         format('Parto del %s (cría %s): muestra "%s" y está vinculado a %s.',
                to_char(b.date, 'DD/MM/YYYY'), coalesce(b.child_code, '—'),
                case q.relation_type when 'mother' then b.mother_id else b.father_id end, a.code)
  from public.births b
  join public.genealogy_resolution_queue q
    on q.birth_id = b.id and q.status = 'resolved' and q.relation_type in ('mother', 'father')
  join public.animals a on a.id = q.resolved_animal_id
  where b.hacienda_id = p_hacienda_id and b.deleted_at is null
    and ((q.relation_type = 'mother' and b.mother_animal_id = a.id
          and b.mother_id is distinct from a.code)
         or (q.relation_type = 'father' and b.father_animal_id = a.id
             and b.father_id is distinct from a.code))
  union all
  -- R6: one open lactation per female, and her lactations never overlap.
  select 'R6', 'milk_lactation_periods', l.id::text,
         format('%s está en dos lactaciones a la vez: la del %s y la del %s.', a.code,
                to_char(o.calving_date, 'DD/MM/YYYY'), to_char(l.calving_date, 'DD/MM/YYYY'))
  from public.milk_lactation_periods l
  join public.animals a on a.id = l.animal_id
  join lateral (
    select o.calving_date from public.milk_lactation_periods o
    where o.animal_id = l.animal_id and o.hacienda_id = l.hacienda_id
      and (o.calving_date, o.id) < (l.calving_date, l.id)
      and ((o.status = 'active' and l.status = 'active')
           or (case when o.dry_off_date is not null
                   then daterange(o.calving_date, greatest(o.calving_date, o.dry_off_date), '[)')
                   when o.status = 'active' then daterange(o.calving_date, null, '[)')
                   else daterange(o.calving_date, o.calving_date, '[]') end)
              && (case when l.dry_off_date is not null
                   then daterange(l.calving_date, greatest(l.calving_date, l.dry_off_date), '[)')
                   when l.status = 'active' then daterange(l.calving_date, null, '[)')
                   else daterange(l.calving_date, l.calving_date, '[]') end))
    order by o.calving_date desc limit 1
  ) o on true
  where l.hacienda_id = p_hacienda_id
  union all
  -- R7: head are counted whole.
  select 'R7', 'inventory_movements', m.id::text,
         format('Movimiento "%s" del %s en "%s": %s cabezas.', m.action,
                to_char(m.date, 'DD/MM/YYYY'), m.lote, trim_scale(m.quantity))
  from public.inventory_movements m
  where m.hacienda_id = p_hacienda_id and m.deleted_at is null
    and m.quantity <> trunc(m.quantity)
  union all
  -- R8: no count of an owner, lot and kind below zero.
  select 'R8', 'inventory_movements', k.owner || '|' || k.lote || '|' || k.kind,
         format('%s tiene %s %s(s) en "%s".', k.owner, trim_scale(k.heads),
                coalesce(nullif(lower(k.kind), ''), 'animal'), k.lote)
  from (
    select coalesce(nullif(btrim(coalesce(m.owner, '')), ''), 'Propias') as owner,
           coalesce(nullif(btrim(coalesce(m.lote, '')), ''), 'General') as lote,
           btrim(coalesce(m.animal_type, '')) as kind,
           sum(m.quantity * case
             when lower(coalesce(m.action, '')) = 'nacimiento'
                  or lower(coalesce(m.action, '')) like '%entrada%' then 1
             when lower(coalesce(m.action, '')) = 'muerte'
                  or lower(coalesce(m.action, '')) like '%salida%' then -1
             else 0 end) as heads
    from public.inventory_movements m
    where m.hacienda_id = p_hacienda_id and m.deleted_at is null
    group by 1, 2, 3
  ) k
  where k.heads < 0
  union all
  -- R9: an animal shows its lot's name, and the ledger counts head only in lots the farm has.
  select 'R9', 'animals', a.id::text,
         format('%s figura en "%s", pero su lote se llama "%s".', a.code,
                coalesce(a.current_lote, ''), l.nombre)
  from public.animals a
  join public.lotes l on l.id = a.current_lote_id
  where a.hacienda_id = p_hacienda_id and a.deleted_at is null
    and a.current_lote is distinct from l.nombre
  union all
  select 'R9', 'inventory_movements', k.lote,
         format('El inventario cuenta %s cabezas en "%s", que no es un lote de la finca.',
                trim_scale(k.heads), k.lote)
  from (
    select btrim(coalesce(m.lote, '')) as lote,
           sum(m.quantity * case
             when lower(coalesce(m.action, '')) = 'nacimiento'
                  or lower(coalesce(m.action, '')) like '%entrada%' then 1
             when lower(coalesce(m.action, '')) = 'muerte'
                  or lower(coalesce(m.action, '')) like '%salida%' then -1
             else 0 end) as heads
    from public.inventory_movements m
    where m.hacienda_id = p_hacienda_id and m.deleted_at is null
    group by 1
  ) k
  where k.heads > 0 and k.lote not in ('', 'General')
    and not exists (select 1 from public.lotes l
                    where l.hacienda_id = p_hacienda_id and btrim(l.nombre) = k.lote);
end
$$;

revoke all on function public.farm_rule_breaks_herd(uuid) from public, anon;
grant execute on function public.farm_rule_breaks_herd(uuid) to authenticated, service_role;
