-- Paired devices act with their owner's user id but never administer the account, and reach
-- only the farms of the local profile unlocked on them (none while locked). The device's record
-- lives in the access tables, which come later; the farm core asks for it through
-- public.device_hacienda_ids(), defined with them.

-- The shell of a paired device reads the farm list and the feature switches before its lock
-- screen, so a device may read them all; it never writes them.
create policy haciendas_no_device_insert on public.haciendas as restrictive
  for insert to authenticated with check (auth.device_id() is null);
create policy haciendas_no_device_update on public.haciendas as restrictive
  for update to authenticated using (auth.device_id() is null);
create policy module_feature_flags_device_read on public.module_feature_flags
  for select to authenticated
  using (auth.device_id() is not null and user_id = (select auth.uid())
         and hacienda_id in (select h.id from public.haciendas h
                             where h.user_id = (select auth.uid()) and h.deleted_at is null));
create policy module_feature_flags_no_device_insert on public.module_feature_flags as restrictive
  for insert to authenticated with check (auth.device_id() is null);
create policy module_feature_flags_no_device_update on public.module_feature_flags as restrictive
  for update to authenticated using (auth.device_id() is null);
create policy module_feature_flags_no_device_delete on public.module_feature_flags as restrictive
  for delete to authenticated using (auth.device_id() is null);
create policy user_settings_no_device_insert on public.user_settings as restrictive
  for insert to authenticated with check (auth.device_id() is null);
create policy user_settings_no_device_update on public.user_settings as restrictive
  for update to authenticated using (auth.device_id() is null);
create policy user_settings_no_device_delete on public.user_settings as restrictive
  for delete to authenticated using (auth.device_id() is null);
