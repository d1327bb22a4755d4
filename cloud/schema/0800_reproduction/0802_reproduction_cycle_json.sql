-- A cycle as the page reads it.
create or replace function public.reproduction_cycle_json(p_cycle_id uuid) returns jsonb
language sql stable security definer set search_path = ''
as $$
  select to_jsonb(c) - 'user_id' - 'created_by_profile_id'
  from public.reproduction_cycles c where c.id = p_cycle_id
$$;

revoke all on function public.reproduction_cycle_json(uuid) from public, anon, authenticated;
