-- Replaces a profile's farms: at least one, each a live farm of the account's owner.
create or replace function public.profile_replace_haciendas(p_account uuid, p_profile_id uuid, p_hacienda_ids uuid[])
returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_wanted uuid[] := array(select distinct x from unnest(coalesce(p_hacienda_ids, '{}')) x where x is not null);
begin
  if cardinality(v_wanted) = 0 then
    raise exception 'no_haciendas_assigned' using errcode = '22023';
  end if;
  if (select count(*) from public.haciendas h
      join public.accounts a on a.owner_user_id = h.user_id and a.id = p_account
      where h.id = any (v_wanted) and h.deleted_at is null) <> cardinality(v_wanted) then
    raise exception 'invalid_haciendas' using errcode = '42501';
  end if;
  delete from public.local_profile_haciendas where profile_id = p_profile_id;
  insert into public.local_profile_haciendas (profile_id, hacienda_id)
  select p_profile_id, x from unnest(v_wanted) x;
end
$$;

revoke all on function public.profile_replace_haciendas(uuid, uuid, uuid[]) from public, anon, authenticated;
