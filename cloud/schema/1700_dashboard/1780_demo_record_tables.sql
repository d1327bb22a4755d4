create or replace function public.demo_record_tables() returns table (list text, tbl regclass)
language sql immutable set search_path = ''
as $$
  values ('weighings', 'public.milk_weighing_records'::regclass),
         ('lactations', 'public.milk_lactation_periods'::regclass),
         ('births', 'public.births'::regclass),
         ('movements', 'public.inventory_movements'::regclass),
         ('treatments', 'public.treatments'::regclass),
         ('sales', 'public.sales'::regclass),
         ('animals', 'public.animals'::regclass)
$$;

revoke all on function public.demo_record_tables() from public, anon;
grant execute on function public.demo_record_tables() to authenticated, service_role;
