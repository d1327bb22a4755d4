-- A large farm's restore (tens of thousands of animals, hundreds of thousands of rows) is one
-- call, written all or nothing, and takes longer than the limit signed-in users' statements run
-- under. This function alone runs under a longer one: the gateway, as the hosted service does,
-- applies a function's own statement_timeout to its calls.
alter function public.import_backup_bundle(jsonb, boolean) set statement_timeout = '600s';
