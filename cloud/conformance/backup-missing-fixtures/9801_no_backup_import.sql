-- Test-only: a database where the backup import was never installed.
drop function public.import_backup_bundle(jsonb, boolean);
