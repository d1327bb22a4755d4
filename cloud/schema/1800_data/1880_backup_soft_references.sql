-- Columns that hold another row's id without a foreign key; the foreign keys among the lists'
-- tables are read from the catalog. An animal's feed entry names the row it tells of, in
-- whichever table its module keeps it: each of those tables is listed, all of them after the
-- feed in the restore order, so the entry is linked to the one row its id was given.
create or replace function public.backup_soft_references()
returns table (tbl text, col text, target text)
language sql immutable set search_path = ''
as $$
  select * from (values
    ('animals', 'birth_record_id', 'births'),
    ('animal_events', 'source_id', 'births'),
    ('animal_events', 'source_id', 'weaning_events'),
    ('animal_events', 'source_id', 'milk_lactation_periods'),
    ('animal_events', 'source_id', 'milk_weighing_records'),
    ('animal_events', 'source_id', 'reproduction_events'),
    ('animal_events', 'source_id', 'ceba_animals'),
    ('animal_events', 'source_id', 'ceba_weighings'),
    ('animal_events', 'source_id', 'active_treatments'),
    ('payroll_payments', 'personnel_id', 'personnel'),
    ('loans', 'personnel_id', 'personnel'),
    ('loan_payments', 'payroll_id', 'payroll_payments'),
    ('supplies', 'shelf_id', 'supply_shelves'),
    ('supply_movements', 'supply_id', 'supplies'),
    ('supply_movements', 'related_animal_uuid', 'animals'),
    ('potrero_assignments', 'potrero_id', 'potreros'),
    ('potrero_rotation_history', 'potrero_origen_id', 'potreros'),
    ('potrero_rotation_history', 'potrero_destino_id', 'potreros'),
    ('animals', 'current_potrero_id', 'potreros'),
    ('calendar_entries', 'related_entity_id', 'animals'),
    ('reproduction_cycles', 'activity_id', 'activities'),
    ('weaning_events', 'activity_id', 'activities'),
    ('documents', 'shelf_id', 'document_shelves'),
    ('milk_weighing_records', 'lactation_id', 'milk_lactation_periods')
  ) as r(tbl, col, target)
$$;

revoke all on function public.backup_soft_references() from public, anon;
grant execute on function public.backup_soft_references() to authenticated, service_role;
