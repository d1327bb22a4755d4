-- Two test-only farm tables of one shape: one ruled by public.apply_farm_row_rule, one by the
-- four policies farm tables used to write out by hand.
create table public.probe_ruled (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  note text not null
);
create table public.probe_by_hand (like public.probe_ruled including all);
grant select, insert, update, delete on public.probe_ruled, public.probe_by_hand to authenticated;

call public.apply_farm_row_rule('public.probe_ruled');

alter table public.probe_by_hand enable row level security;
create policy probe_by_hand_select on public.probe_by_hand for select to authenticated
  using (user_id = (select auth.uid())
         and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));
create policy probe_by_hand_insert on public.probe_by_hand for insert to authenticated
  with check (user_id = (select auth.uid())
              and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));
create policy probe_by_hand_update on public.probe_by_hand for update to authenticated
  using (user_id = (select auth.uid())
         and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())))
  with check (user_id = (select auth.uid())
              and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));
create policy probe_by_hand_delete on public.probe_by_hand for delete to authenticated
  using (user_id = (select auth.uid())
         and (hacienda_id is null or hacienda_id in (select public.owned_hacienda_ids())));

-- A table declared in one call, with the columns its triggers keep.
create table public.probe_declared (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  note text not null,
  created_by_profile_id uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);
call public.declare_farm_table('public.probe_declared');
