-- Days from birth to the expected weaning, in one place.
create or replace function public.weaning_days_after_birth() returns integer
language sql immutable set search_path = ''
as $$ select 210 $$;

revoke all on function public.weaning_days_after_birth() from public, anon, authenticated;
