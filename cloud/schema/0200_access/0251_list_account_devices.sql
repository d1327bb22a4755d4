-- The owner's devices, active ones first.
create or replace function public.list_account_devices()
returns table (id uuid, device_label text, device_kind text, profile_id uuid, profile_name text,
               last_seen_at timestamptz, last_seen_ip text, revoked_at timestamptz,
               revoked_reason text, created_at timestamptz)
language plpgsql stable security definer set search_path = ''
as $$
begin
  return query
  select d.id, d.device_label, d.device_kind, d.profile_id, p.display_name, d.last_seen_at,
         d.last_seen_ip, d.revoked_at, d.revoked_reason, d.created_at
  from public.paired_devices d
  left join public.local_profiles p on p.id = d.profile_id
  where d.account_id = public.profile_writer_account()
  order by d.revoked_at is not null, d.revoked_at desc, d.last_seen_at desc;
end
$$;

revoke all on function public.list_account_devices() from public, anon;
grant execute on function public.list_account_devices() to authenticated, service_role;
