-- Test-only: fills a farm's ledger in one statement, as the caller (the row rules apply), so
-- suites and benchmarks can start from a large ledger without sending it row by row.
create function public.conf_seed_movements(p_hacienda_id uuid, p_count integer) returns integer
language sql security invoker set search_path = ''
as $$
  with added as (
    insert into public.inventory_movements
      (user_id, hacienda_id, date, quantity, lote, owner, action, observation)
    select auth.uid(), p_hacienda_id,
           date '2025-01-01' + (i % 365),
           1 + (i % 9), 'Mautas',
           case when i % 2 = 0 then 'Terval' end,
           case when i % 3 = 0 then 'Salida' else 'Entrada' end,
           'Movimiento de prueba'
    from generate_series(1, p_count) as i
    returning 1
  )
  select count(*)::integer from added
$$;
