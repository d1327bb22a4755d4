-- Whether a write puts NaN or infinity, which numeric accepts, into one of the given columns: on
-- an insert (p_old null) any of them, on an update only those it changes. Rows are passed as
-- to_jsonb(new) and to_jsonb(old), where such values read as the texts 'NaN' and 'Infinity'.
create or replace function public.changed_to_non_number(p_new jsonb, p_old jsonb, p_columns text[])
returns boolean
language sql immutable parallel safe set search_path = ''
as $$
  select exists (
    select 1 from unnest(p_columns) c
    where (p_old is null or p_new -> c is distinct from p_old -> c)
      and p_new ->> c in ('NaN', 'Infinity', '-Infinity'))
$$;

revoke all on function public.changed_to_non_number(jsonb, jsonb, text[]) from public, anon;
grant execute on function public.changed_to_non_number(jsonb, jsonb, text[]) to authenticated, service_role;
