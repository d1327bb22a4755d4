-- Every number column of the schema's tables refuses 'NaN' and the infinities, in Spanish and
-- whoever writes (see public.refuse_non_numbers): a price, an amount, a weight or a quantity
-- sent as the text "NaN" through the API was stored and poisoned every total, and where a table
-- had a constraint against it the answer came in PostgreSQL's English. It runs here, once every
-- table is made; a later table with number columns calls public.refuse_non_numbers itself.
--
-- Rows a farm may already hold with such values are kept as they are (the triggers judge only a
-- value that changes); public.farm_rule_breaks_dates names them.

do $$
declare
  t regclass;
begin
  for t in
    select c.oid::regclass from pg_catalog.pg_class c
    where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p')
      and exists (select 1 from pg_catalog.pg_attribute a
                  where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
                    and a.attgenerated = ''
                    and a.atttypid in ('pg_catalog.numeric'::regtype, 'pg_catalog.float4'::regtype,
                                       'pg_catalog.float8'::regtype))
    order by c.relname
  loop
    call public.refuse_non_numbers(t);
  end loop;
end
$$;
