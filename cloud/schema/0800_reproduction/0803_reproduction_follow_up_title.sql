create or replace function public.reproduction_follow_up_title() returns text
language sql immutable set search_path = ''
as $$ select 'Seguimiento reproductivo' $$;

revoke all on function public.reproduction_follow_up_title() from public, anon, authenticated;
