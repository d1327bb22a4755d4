-- The lists a backup restores, parents before the rows that point at them. A list with a parent
-- is embedded in the parent's records under `parent_key`, its rows pointing at the parent through
-- `parent_column`. `match_column`: a table keeping one row per value of that column; a row the
-- restore itself made there (a weaning made with its birth) gives way to the file's row.
create or replace function public.backup_lists()
returns table (pos integer, list text, tbl text, parent_list text, parent_key text,
               parent_column text, match_column text)
language sql immutable set search_path = ''
as $$
  select * from (values
    (1, 'lotes', 'lotes', null, null, null, null),
    (2, 'animals', 'animals', null, null, null, null),
    (3, 'breed_shares', 'animal_breed_composition', null, null, null, null),
    (4, 'animal_events', 'animal_events', null, null, null, null),
    (5, 'animal_deaths', 'animal_deaths', null, null, null, null),
    (6, 'births', 'births', null, null, null, null),
    (7, 'movements', 'inventory_movements', null, null, null, null),
    (8, 'sales', 'sales', null, null, null, null),
    (9, 'treatments', 'treatments', null, null, null, null),
    (10, 'personnel', 'personnel', null, null, null, null),
    (11, 'payroll', 'payroll_payments', null, null, null, null),
    (12, 'loans', 'loans', null, null, null, null),
    (13, 'loans.pagos', 'loan_payments', 'loans', 'pagos', 'loan_id', null),
    (14, 'supply_shelves', 'supply_shelves', null, null, null, null),
    (15, 'supplies', 'supplies', null, null, null, null),
    (16, 'supply_movements', 'supply_movements', null, null, null, null),
    (17, 'potrero_maps', 'potrero_maps', null, null, null, null),
    (18, 'potreros', 'potreros', null, null, null, null),
    (19, 'potrero_assignments', 'potrero_assignments', null, null, null, null),
    (20, 'potrero_rotation_history', 'potrero_rotation_history', null, null, null, null),
    (21, 'potrero_markers', 'potrero_markers', null, null, null, null),
    (22, 'buyers', 'buyers', null, null, null, null),
    (23, 'buyers.pricing', 'buyer_pricing', 'buyers', 'pricing', 'buyer_id', null),
    (24, 'activities', 'activities', null, null, null, null),
    (25, 'calendar_entries', 'calendar_entries', null, null, null, null),
    (26, 'ceba_lotes', 'ceba_lotes', null, null, null, null),
    (27, 'ceba_animals', 'ceba_animals', null, null, null, null),
    (28, 'ceba_weighings', 'ceba_weighings', null, null, null, null),
    (29, 'ceba_sales', 'ceba_sales', null, null, null, null),
    (30, 'ceba_sales.animals', 'ceba_sale_animals', 'ceba_sales', 'animals', 'sale_id', null),
    (31, 'ceba_health_events', 'ceba_health_events', null, null, null, null),
    (32, 'ceba_lot_transfers', 'ceba_lot_transfers', null, null, null, null),
    (33, 'milk_lactation_periods', 'milk_lactation_periods', null, null, null, null),
    (34, 'milk_weighing_records', 'milk_weighing_records', null, null, null, null),
    (35, 'active_treatments', 'active_treatments', null, null, null, null),
    (36, 'active_treatments.applications', 'treatment_applications', 'active_treatments',
     'applications', 'treatment_id', null),
    (37, 'weaning_events', 'weaning_events', null, null, null, 'birth_id'),
    (38, 'reproduction_cycles', 'reproduction_cycles', null, null, null, null),
    (39, 'reproduction_events', 'reproduction_events', null, null, null, null),
    (40, 'pregnancy_records', 'pregnancy_records', null, null, null, null),
    (41, 'palpation_records', 'palpation_records', null, null, null, null),
    (42, 'document_shelves', 'document_shelves', null, null, null, null),
    (43, 'documents', 'documents', null, null, null, null),
    (44, 'expenses', 'expenses', null, null, null, null),
    (45, 'reproduction_config', 'reproduction_config', null, null, null, null),
    (46, 'animals.identifiers', 'animal_identifiers', 'animals', 'identifiers', 'animal_id', null),
    (47, 'ceba_categories', 'ceba_categories', null, null, null, null),
    (48, 'report_presets', 'report_presets', null, null, null, null),
    (49, 'module_feature_flags', 'module_feature_flags', null, null, null, null)
  ) as l(pos, list, tbl, parent_list, parent_key, parent_column, match_column)
$$;

revoke all on function public.backup_lists() from public, anon;
grant execute on function public.backup_lists() to authenticated, service_role;
