-- A paired device reaches only the farms of the profile unlocked on it. Rows without a farm are
-- the account's own and belong to no profile, so a device session (locked or unlocked) reaches
-- none of them; the owner's and members' own sessions keep reaching theirs as before.

do $$
declare
  t regclass;
begin
  for t in select * from public.farm_row_rule_tables() loop
    call public.apply_farm_row_rule(t);
  end loop;
end
$$;

-- An animal's extra identifiers follow the animal: a device reaches those of the animals it
-- reaches. Restrictive, so the owner's own rule is untouched.
create policy animal_identifiers_device_animal on public.animal_identifiers as restrictive
  for all to authenticated
  using ((select auth.device_id()) is null
         or exists (select 1 from public.animals a where a.id = animal_id))
  with check ((select auth.device_id()) is null
              or exists (select 1 from public.animals a where a.id = animal_id));

-- Report presets of the account: a device reaches those of its reachable farms only, never the
-- account-wide ones.
create policy report_presets_device_farms on public.report_presets as restrictive
  for all to authenticated
  using ((select auth.device_id()) is null
         or hacienda_id in (select public.owned_hacienda_ids()))
  with check ((select auth.device_id()) is null
              or hacienda_id in (select public.owned_hacienda_ids()));
