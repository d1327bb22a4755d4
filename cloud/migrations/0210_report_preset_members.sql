-- Shared report presets reach every member of the farm, not only its owner, and a member may
-- keep private presets under a farm it works on. Only the owner still shares; only the author
-- changes or deletes.

drop policy report_presets_select on public.report_presets;
drop policy report_presets_insert on public.report_presets;
drop policy report_presets_update on public.report_presets;

create policy report_presets_select on public.report_presets for select to authenticated
  using (user_id = (select auth.uid())
         or (is_shared and hacienda_id in (select public.report_preset_hacienda_ids())));
create policy report_presets_insert on public.report_presets for insert to authenticated
  with check (user_id = (select auth.uid())
              and (hacienda_id is null or hacienda_id in (select public.report_preset_hacienda_ids()))
              and (not is_shared or exists (select 1 from public.haciendas h
                                            where h.id = hacienda_id
                                              and h.user_id = (select auth.uid()))));
create policy report_presets_update on public.report_presets for update to authenticated
  using (user_id = (select auth.uid()))
  with check (user_id = (select auth.uid())
              and (hacienda_id is null or hacienda_id in (select public.report_preset_hacienda_ids()))
              and (not is_shared or exists (select 1 from public.haciendas h
                                            where h.id = hacienda_id
                                              and h.user_id = (select auth.uid()))));
