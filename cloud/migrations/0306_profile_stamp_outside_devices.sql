-- The profile stamp looks the device up only in a device session. Outside one there is no
-- unlocked profile, and the lookup (three functions, each switching the search path on every
-- call) cost about 180 µs a row: most of a bulk insert's time, such as 700 milk weighings.

-- Changed: answers null without the lookup when the request carries no device.
create or replace function public.stamp_created_by_profile() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  if tg_op = 'INSERT' then
    new.created_by_profile_id :=
      case when auth.device_id() is null then null else public.unlocked_profile_id() end;
  else
    new.created_by_profile_id := old.created_by_profile_id;
  end if;
  return new;
end
$$;
