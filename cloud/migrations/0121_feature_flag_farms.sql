-- A feature switch belongs to one of the caller's farms: a row naming a farm that does not
-- exist, or another account's farm, is refused, and a farm in the trash hides its switches.

-- Switches that never had a farm of their author's are unreachable; the key cannot hold them.
delete from public.module_feature_flags f
where not exists (select 1 from public.haciendas h
                  where h.id = f.hacienda_id and h.user_id = f.user_id);

alter table public.module_feature_flags
  add constraint module_feature_flags_hacienda_id_fkey
    foreign key (hacienda_id) references public.haciendas (id) on delete cascade;

drop policy module_feature_flags_own on public.module_feature_flags;

create policy module_feature_flags_select on public.module_feature_flags for select to authenticated
  using (user_id = (select auth.uid())
         and hacienda_id in (select public.owned_hacienda_ids()));
create policy module_feature_flags_insert on public.module_feature_flags for insert to authenticated
  with check (user_id = (select auth.uid())
              and hacienda_id in (select public.owned_hacienda_ids()));
create policy module_feature_flags_update on public.module_feature_flags for update to authenticated
  using (user_id = (select auth.uid())
         and hacienda_id in (select public.owned_hacienda_ids()))
  with check (user_id = (select auth.uid())
              and hacienda_id in (select public.owned_hacienda_ids()));
create policy module_feature_flags_delete on public.module_feature_flags for delete to authenticated
  using (user_id = (select auth.uid())
         and hacienda_id in (select public.owned_hacienda_ids()));
