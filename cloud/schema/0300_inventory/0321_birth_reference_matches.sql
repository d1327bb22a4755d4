-- The animals of a farm a parent reference names: live ones, not of the other sex, whose code,
-- chip or practical code is the reference in any case.
create or replace function public.birth_reference_matches(
  p_uid uuid, p_hacienda_id uuid, p_reference text, p_other_sex text, p_exclude uuid
) returns uuid[]
language sql stable security definer set search_path = ''
as $$
  select coalesce(array_agg(a.id order by a.code, a.id), '{}')
  from public.animals a
  where a.user_id = p_uid and a.hacienda_id = p_hacienda_id
    and a.deleted_at is null and a.merged_into is null
    and a.sex <> p_other_sex
    and a.id is distinct from p_exclude
    and (lower(a.code) = lower(btrim(p_reference))
         or lower(a.chip_code) = lower(btrim(p_reference))
         or lower(a.practical_code) = lower(btrim(p_reference)))
$$;

revoke all on function public.birth_reference_matches(uuid, uuid, text, text, uuid) from public, anon, authenticated;
