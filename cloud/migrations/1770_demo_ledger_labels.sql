-- The example data wrote its herd's entries under the kinds "Bufalo" and "Vacuno", while every
-- screen and function writes the ledger's kind from species and sex ("Búfala", "Búfalo", "Vaca",
-- "Toro"); a counted exit from an example lot therefore always found a balance of 0. The page now
-- writes the screens' words; the example entries already stored get them too. They are the
-- "Entrada" rows whose observation starts "[DEMO] Lote inicial", which nothing else writes.
do $$
begin
  -- Run inside this block, the relabelling is not the page's own edit of the ledger.
  update public.inventory_movements m
  set animal_type = public.inventory_type_label(
        case m.animal_type when 'Bufalo' then 'bufalo' else 'vacuno' end,
        case m.sex when 'Macho' then 'macho' else 'hembra' end)
  where m.action = 'Entrada'
    and m.observation like '[DEMO] Lote inicial %'
    and m.animal_type in ('Bufalo', 'Vacuno')
    and m.sex in ('Hembra', 'Macho');
end
$$;
