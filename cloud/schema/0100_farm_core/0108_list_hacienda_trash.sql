-- Closed to paired devices.
-- The days left in the trash count from the farm's day of its deletion to its today.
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
    days_remaining := 30 - (public.farm_today(v_farm.id)
                            - public.farm_day(v_farm.id, v_farm.deleted_at));
    return next;
  end loop;
end
$$;

revoke all on function public.list_hacienda_trash() from public, anon;
grant execute on function public.list_hacienda_trash() to authenticated, service_role;
