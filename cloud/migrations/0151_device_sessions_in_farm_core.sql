-- Paired devices act with their owner's user id but never administer the account, and reach
-- only the farms of the local profile unlocked on them (none while locked). The device's record
-- lives in the access tables, which come later; the farm core asks for it through
-- public.device_hacienda_ids(), defined with them.

-- Refuses a paired device's session. Every check that only an account's owner may pass calls it
-- first, so a device (whose auth.uid() is the owner's) is turned away with one clear reason.
create function public.refuse_device_session() returns void
language plpgsql stable set search_path = ''
as $$
begin
  if auth.device_id() is not null then
    raise exception 'Los dispositivos vinculados no pueden administrar la cuenta.'
      using errcode = '42501';
  end if;
end
$$;

revoke all on function public.refuse_device_session() from public, anon;
grant execute on function public.refuse_device_session() to authenticated, service_role;

-- Changed: a device session reaches only its unlocked profile's live farms. Written in PL/pgSQL
-- so that the device branch may name a function the access band adds later; no device session
-- can exist before then.
create or replace function public.owned_hacienda_ids() returns setof uuid
language plpgsql stable security definer set search_path = ''
as $$
begin
  if auth.device_id() is null then
    return query select h.id from public.haciendas h
                 where h.user_id = auth.uid() and h.deleted_at is null;
  else
    return query select h.id from public.haciendas h
                 where h.user_id = auth.uid() and h.deleted_at is null
                   and h.id in (select public.device_hacienda_ids());
  end if;
end
$$;

-- Changed: the farm trash is account administration, closed to paired devices.
create or replace function public.hacienda_of_caller(p_hacienda_id uuid) returns public.haciendas
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm public.haciendas;
begin
  perform public.refuse_device_session();
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  select * into v_farm from public.haciendas
  where id = p_hacienda_id and user_id = auth.uid()
  for update;
  if not found then
    raise exception 'La hacienda no existe' using errcode = '42501';
  end if;
  return v_farm;
end
$$;

-- Changed: closed to paired devices.
create or replace function public.hacienda_delete_preview(p_hacienda_id uuid) returns jsonb
language plpgsql security definer set search_path = ''
as $$
begin
  perform public.refuse_device_session();
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if not exists (select 1 from public.haciendas
                 where id = p_hacienda_id and user_id = auth.uid() and deleted_at is null) then
    raise exception 'La hacienda no existe' using errcode = '42501';
  end if;
  return public.hacienda_row_counts(p_hacienda_id, null);
end
$$;

-- Changed: closed to paired devices.
create or replace function public.list_hacienda_trash()
returns table (hacienda_id uuid, nombre text, deleted_at timestamptz, row_count bigint,
               days_remaining integer)
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm record;
  v_counts jsonb;
begin
  perform public.refuse_device_session();
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  perform public.purge_expired_haciendas();
  for v_farm in
    select h.id, h.nombre, h.deleted_at from public.haciendas h
    where h.user_id = auth.uid() and h.deleted_at is not null
    order by h.deleted_at desc
  loop
    v_counts := public.hacienda_row_counts(v_farm.id, v_farm.deleted_at);
    hacienda_id := v_farm.id;
    nombre := v_farm.nombre;
    deleted_at := v_farm.deleted_at;
    row_count := coalesce((select sum(value::bigint) from jsonb_each_text(v_counts)), 0);
    days_remaining := 30 - (current_date - v_farm.deleted_at::date);
    return next;
  end loop;
end
$$;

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
