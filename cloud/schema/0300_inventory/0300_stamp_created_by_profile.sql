-- Stamps the profile on insert from the server's record, and keeps the first stamp on update.
-- Answers null without the lookup when the request carries no device.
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

revoke all on function public.stamp_created_by_profile() from public, anon, authenticated;
