-- Opens the postpartum cycle of a birth whose mother was just linked, when the reproduction
-- functions are installed; answers the failure's text instead of failing the link.
create or replace function public.genealogy_open_cycle(p_birth_id uuid) returns text
language plpgsql security definer set search_path = ''
as $$
begin
  if to_regproc('public.reproduction_upsert_cycle_for_birth') is null then
    return null;
  end if;
  begin
    execute 'select public.reproduction_upsert_cycle_for_birth(p_birth_id => $1)' using p_birth_id;
  exception when others then
    return sqlerrm;
  end;
  return null;
end
$$;

revoke all on function public.genealogy_open_cycle(uuid) from public, anon, authenticated;
