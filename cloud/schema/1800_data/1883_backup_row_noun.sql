-- A row of a table named as a farmer would, for the reasons a restore gives.
create or replace function public.backup_row_noun(p_table text) returns text
language sql immutable set search_path = ''
as $$
  select coalesce((select n.noun from (values
    ('animals', 'el animal'), ('lotes', 'el lote'), ('births', 'el nacimiento'),
    ('personnel', 'el empleado'), ('payroll_payments', 'el pago de nómina'),
    ('loans', 'el préstamo'), ('supplies', 'el insumo'), ('supply_shelves', 'el estante de insumos'),
    ('potrero_maps', 'el plano'), ('potreros', 'el potrero'), ('buyers', 'el comprador'),
    ('activities', 'la actividad'), ('ceba_lotes', 'el lote de ceba'),
    ('ceba_animals', 'el animal de ceba'), ('ceba_sales', 'la venta de ceba'),
    ('milk_lactation_periods', 'la lactancia'), ('active_treatments', 'el tratamiento'),
    ('reproduction_cycles', 'el ciclo reproductivo'), ('document_shelves', 'el estante de documentos'),
    ('animal_events', 'el evento'), ('reproduction_events', 'el evento reproductivo')
  ) as n(tbl, noun) where n.tbl = p_table), format('el registro de «%s»', p_table))
$$;

revoke all on function public.backup_row_noun(text) from public, anon;
grant execute on function public.backup_row_noun(text) to authenticated, service_role;
