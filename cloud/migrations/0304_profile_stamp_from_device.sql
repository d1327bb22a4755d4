-- The profile stamp now comes from the paired device's record: the profile unlocked on the
-- device that makes the request, null outside device sessions, whatever the request sends.

-- Every table that carries created_by_profile_id is stamped, also those made before the stamp.
do $$
declare
  v_table record;
begin
  for v_table in
    select c.oid::regclass as reg, c.relname
    from pg_catalog.pg_class c
    join pg_catalog.pg_namespace n on n.oid = c.relnamespace
    join pg_catalog.pg_attribute a on a.attrelid = c.oid
    where n.nspname = 'public' and c.relkind in ('r', 'p') and a.attname = 'created_by_profile_id'
      and not a.attisdropped
      and not exists (select 1 from pg_catalog.pg_trigger t
                      join pg_catalog.pg_proc f on f.oid = t.tgfoid
                      where t.tgrelid = c.oid and f.proname = 'stamp_created_by_profile')
  loop
    execute format('create trigger %I before insert or update on %s for each row execute '
                   'function public.stamp_created_by_profile()', v_table.relname || '_stamp',
                   v_table.reg);
  end loop;
end
$$;
