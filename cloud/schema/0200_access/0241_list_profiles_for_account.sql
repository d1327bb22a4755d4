-- A personal device lists only its own profile.
create or replace function public.list_profiles_for_account()
returns table (id uuid, display_name text, avatar_color text, role_id uuid, role_name text,
               role_color text, hacienda_count integer, pin_locked_until timestamptz,
               auto_lock_seconds integer)
language sql stable security definer set search_path = ''
as $$
  select p.id, p.display_name, p.avatar_color, p.role_id, r.name, r.color,
         (select count(*)::integer from public.local_profile_haciendas l
          join public.haciendas h on h.id = l.hacienda_id and h.deleted_at is null
          where l.profile_id = p.id),
         p.pin_locked_until, p.auto_lock_seconds
  from public.local_profiles p
  join public.roles r on r.id = p.role_id
  where p.account_id = public.profile_account_of_caller()
    and (auth.device_id() is null
         or exists (select 1 from public.device_of_session() d
                    where d.id is not null
                      and (d.device_kind = 'shared' or d.profile_id = p.id)))
  order by p.created_at, p.display_name
$$;

revoke all on function public.list_profiles_for_account() from public, anon;
grant execute on function public.list_profiles_for_account() to authenticated, service_role;
