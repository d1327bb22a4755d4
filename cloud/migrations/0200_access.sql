-- Access inside an account: permissions, roles, members and their farms.
-- The page only hides and disables; these rules decide who may read and change what.

create table public.permissions (
  id uuid primary key default gen_random_uuid(),
  code text not null unique,
  module text not null,
  action text not null,
  unique (module, action)
);

insert into public.permissions (code, module, action)
select m || '.' || a, m, a
from unnest(array['sales', 'health', 'inventory', 'genealogy', 'reproduction', 'weaning',
                  'milk_weighing', 'supplies', 'documents', 'activities', 'ceba', 'potreros',
                  'personnel', 'tracer']) as m,
     unnest(array['read', 'write', 'delete', 'export']) as a
union all select 'situation.read', 'situation', 'read'
union all select 'settings.read', 'settings', 'read'
union all select 'settings.manage', 'settings', 'manage'
union all select 'settings.manage_users', 'settings', 'manage_users'
union all select 'data.export', 'data', 'export'
union all select 'data.import', 'data', 'import'
union all select 'transfer.read', 'transfer', 'read'
union all select 'transfer.write', 'transfer', 'write';

-- One account per owner; its team and roles hang from it.
create table public.accounts (
  id uuid primary key default gen_random_uuid(),
  owner_user_id uuid not null unique references auth.users (id) on delete cascade,
  created_at timestamptz not null default now()
);

create table public.roles (
  id uuid primary key default gen_random_uuid(),
  account_id uuid not null references public.accounts (id) on delete cascade,
  name text not null,
  description text,
  color text not null default '#6366f1',
  is_system boolean not null default false,
  created_at timestamptz not null default now(),
  constraint roles_name_check check (char_length(btrim(name)) between 1 and 60),
  constraint roles_description_check check (description is null or char_length(description) <= 300),
  constraint roles_color_check check (color ~ '^#[0-9A-Fa-f]{6}$')
);
create unique index roles_account_name_key on public.roles (account_id, lower(btrim(name)));

create table public.role_permissions (
  role_id uuid not null references public.roles (id) on delete cascade,
  permission_id uuid not null references public.permissions (id) on delete cascade,
  primary key (role_id, permission_id)
);

-- A member row binds to a user by id, or, while the id is unknown, by the invited e-mail.
create table public.account_members (
  id uuid primary key default gen_random_uuid(),
  account_id uuid not null references public.accounts (id) on delete cascade,
  user_id uuid references auth.users (id) on delete cascade,
  role_id uuid not null references public.roles (id),
  status text not null default 'invited' check (status in ('active', 'invited', 'suspended')),
  display_name text check (display_name is null or char_length(display_name) <= 100),
  invited_email text check (invited_email is null or char_length(invited_email) <= 320),
  joined_at timestamptz not null default now(),
  constraint account_members_who_check check (user_id is not null or invited_email is not null),
  unique (account_id, user_id)
);
create unique index account_members_invited_key
  on public.account_members (account_id, lower(invited_email)) where invited_email is not null;
create index account_members_user_idx on public.account_members (user_id);

create table public.member_hacienda_access (
  member_id uuid not null references public.account_members (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  primary key (member_id, hacienda_id)
);

-- Helpers for the row rules. They run as their owner so that the rules do not recurse.

-- The caller's member rows: by user id, or by an invitation to the caller's e-mail.
create function public.access_my_member_ids() returns setof uuid
language sql stable security definer set search_path = ''
as $$
  select m.id from public.account_members m
  where m.user_id = auth.uid()
     or (m.user_id is null and auth.email() is not null
         and lower(m.invited_email) = lower(auth.email()))
$$;

-- A session minted for a paired device may never change the account.
create function public.access_is_device_session() returns boolean
language sql stable set search_path = ''
as $$
  select coalesce(auth.jwt() ? 'device_id', false)
$$;

-- Accounts whose rows the caller may read: the one it owns and those it is a member of.
create function public.access_readable_account_ids() returns setof uuid
language sql stable security definer set search_path = ''
as $$
  select a.id from public.accounts a where a.owner_user_id = auth.uid()
  union
  select m.account_id from public.account_members m
  where m.id in (select public.access_my_member_ids()) and m.status <> 'suspended'
$$;

-- Whether the caller may change the account's team and roles: its owner, or an active member
-- whose role grants settings.manage_users; never from a paired device.
create function public.access_can_manage(p_account_id uuid) returns boolean
language sql stable security definer set search_path = ''
as $$
  select not public.access_is_device_session() and (
    exists (select 1 from public.accounts a where a.id = p_account_id and a.owner_user_id = auth.uid())
    or exists (
      select 1
      from public.account_members m
      join public.role_permissions rp on rp.role_id = m.role_id
      join public.permissions p on p.id = rp.permission_id
      where m.account_id = p_account_id
        and m.id in (select public.access_my_member_ids())
        and m.status = 'active'
        and p.code = 'settings.manage_users'
    )
  )
$$;

create function public.access_role_is_owner(p_role_id uuid) returns boolean
language sql stable security definer set search_path = ''
as $$
  select exists (select 1 from public.roles r where r.id = p_role_id and r.name = 'Owner' and r.is_system)
$$;

create function public.access_role_account(p_role_id uuid) returns uuid
language sql stable security definer set search_path = ''
as $$
  select r.account_id from public.roles r where r.id = p_role_id
$$;

create function public.access_member_account(p_member_id uuid) returns uuid
language sql stable security definer set search_path = ''
as $$
  select m.account_id from public.account_members m where m.id = p_member_id
$$;

-- Names are checked here, so the page shows a clear reason rather than a constraint name.
create function public.roles_check_name() returns trigger
language plpgsql set search_path = ''
as $$
begin
  new.name := btrim(coalesce(new.name, ''), E' \t\r\n');
  if new.name = '' then
    raise exception 'El nombre del rol no puede estar vacío.' using errcode = '23514';
  end if;
  if char_length(new.name) > 60 then
    raise exception 'El nombre del rol no puede superar 60 caracteres.' using errcode = '23514';
  end if;
  if not new.is_system and new.name = 'Owner' then
    raise exception 'El nombre "Owner" está reservado para el dueño de la cuenta.' using errcode = '23505';
  end if;
  if exists (
    select 1 from public.roles r
    where r.account_id = new.account_id and lower(r.name) = lower(new.name) and r.id <> new.id
  ) then
    raise exception 'Ya existe un rol llamado "%". Usa otro nombre.', new.name using errcode = '23505';
  end if;
  return new;
end
$$;
create trigger roles_check_name before insert or update on public.roles
  for each row execute function public.roles_check_name();

-- A role that members still hold stays; the page says why instead of a key error.
create function public.roles_check_unused() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  if exists (select 1 from public.account_members m where m.role_id = old.id)
     and exists (select 1 from public.accounts a where a.id = old.account_id) then
    raise exception 'Hay miembros con este rol. Asígnales otro rol antes de eliminarlo.'
      using errcode = '23503';
  end if;
  return old;
end
$$;
create trigger roles_check_unused before delete on public.roles
  for each row execute function public.roles_check_unused();

alter table public.permissions enable row level security;
alter table public.accounts enable row level security;
alter table public.roles enable row level security;
alter table public.role_permissions enable row level security;
alter table public.account_members enable row level security;
alter table public.member_hacienda_access enable row level security;

create policy permissions_read on public.permissions for select to authenticated using (true);

create policy accounts_read on public.accounts for select to authenticated
  using (id in (select public.access_readable_account_ids()));

create policy roles_read on public.roles for select to authenticated
  using (account_id in (select public.access_readable_account_ids()));
create policy roles_insert on public.roles for insert to authenticated
  with check (not is_system and public.access_can_manage(account_id));
create policy roles_delete on public.roles for delete to authenticated
  using (not is_system and public.access_can_manage(account_id));

create policy role_permissions_read on public.role_permissions for select to authenticated
  using (public.access_role_account(role_id) in (select public.access_readable_account_ids()));
create policy role_permissions_insert on public.role_permissions for insert to authenticated
  with check (not public.access_role_is_owner(role_id)
              and public.access_can_manage(public.access_role_account(role_id)));
create policy role_permissions_delete on public.role_permissions for delete to authenticated
  using (not public.access_role_is_owner(role_id)
         and public.access_can_manage(public.access_role_account(role_id)));

create policy account_members_read on public.account_members for select to authenticated
  using (account_id in (select public.access_readable_account_ids())
         or id in (select public.access_my_member_ids()));
-- Invitations by e-mail only: a row binds to a user when that user signs in with the address.
create policy account_members_insert on public.account_members for insert to authenticated
  with check (user_id is null and invited_email is not null
              and public.access_can_manage(account_id)
              and public.access_role_account(role_id) = account_id
              and not public.access_role_is_owner(role_id));
create policy account_members_update on public.account_members for update to authenticated
  using (public.access_can_manage(account_id) and not public.access_role_is_owner(role_id)
         and id not in (select public.access_my_member_ids()))
  with check (public.access_can_manage(account_id)
              and public.access_role_account(role_id) = account_id
              and not public.access_role_is_owner(role_id)
              and id not in (select public.access_my_member_ids()));
create policy account_members_delete on public.account_members for delete to authenticated
  using (public.access_can_manage(account_id) and not public.access_role_is_owner(role_id)
         and id not in (select public.access_my_member_ids()));

create policy member_hacienda_access_read on public.member_hacienda_access for select to authenticated
  using (public.access_member_account(member_id) in (select public.access_readable_account_ids()));
create policy member_hacienda_access_insert on public.member_hacienda_access for insert to authenticated
  with check (public.access_can_manage(public.access_member_account(member_id))
              and hacienda_id in (
                select h.id from public.haciendas h join public.accounts a on a.owner_user_id = h.user_id
                where a.id = public.access_member_account(member_id) and h.deleted_at is null));
create policy member_hacienda_access_delete on public.member_hacienda_access for delete to authenticated
  using (public.access_can_manage(public.access_member_account(member_id)));

revoke all on public.permissions, public.accounts, public.roles, public.role_permissions,
  public.account_members, public.member_hacienda_access from anon, authenticated;
grant select on public.permissions, public.accounts to authenticated;
grant select, insert, delete on public.roles, public.role_permissions to authenticated;
grant select, insert, update, delete on public.account_members to authenticated;
grant select, insert, delete on public.member_hacienda_access to authenticated;
-- A member's role and status are the only columns the team screen changes.
revoke update on public.account_members from authenticated;
grant update (role_id, status) on public.account_members to authenticated;
grant all on public.permissions, public.accounts, public.roles, public.role_permissions,
  public.account_members, public.member_hacienda_access to service_role;

-- The caller's own member row, the owner's first.
create function public.get_my_membership()
returns table (member_id uuid, account_id uuid, is_owner boolean, role_id uuid, role_name text,
               role_color text, status text)
language sql stable security definer set search_path = ''
as $$
  select m.id, m.account_id, a.owner_user_id = auth.uid(), m.role_id, r.name, r.color, m.status
  from public.account_members m
  join public.accounts a on a.id = m.account_id
  join public.roles r on r.id = m.role_id
  where m.id in (select public.access_my_member_ids())
  order by (a.owner_user_id = auth.uid()) desc, m.joined_at
$$;

-- What the caller may do: everything for an owner, its role's permissions for a member that is
-- not suspended, nothing otherwise.
create function public.get_my_permissions()
returns table (code text, module text, action text)
language sql stable security definer set search_path = ''
as $$
  with mine as (select * from public.get_my_membership() limit 1)
  select p.code, p.module, p.action from public.permissions p
  where exists (select 1 from mine where mine.is_owner)
     or exists (
       select 1 from mine join public.role_permissions rp on rp.role_id = mine.role_id
       where mine.status <> 'suspended' and rp.permission_id = p.id)
  order by p.module, p.action
$$;

-- Creates the caller's account with its system roles and the owner's member row.
-- Calling it again answers the account already made.
create function public.bootstrap_my_account() returns uuid
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_account uuid;
  v_owner_role uuid;
  v_role uuid;
  v_spec record;
begin
  if v_uid is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  if public.access_is_device_session() then
    raise exception 'Un dispositivo vinculado no puede crear la cuenta.' using errcode = '42501';
  end if;
  perform pg_advisory_xact_lock(hashtextextended('accounts:' || v_uid::text, 0));
  select id into v_account from public.accounts where owner_user_id = v_uid;
  if v_account is not null then
    return v_account;
  end if;
  insert into public.accounts (owner_user_id) values (v_uid) returning id into v_account;
  for v_spec in
    select * from (values
      ('Owner', 'Dueño de la cuenta, con acceso total', '#6366f1', '%'),
      ('Administrador', 'Gestiona la finca, el equipo y los datos', '#3b82f6', '%'),
      ('Capataz', 'Registra el trabajo diario de la finca', '#f97316', 'field'),
      ('Veterinario', 'Sanidad y reproducción del rebaño', '#22c55e', 'vet'),
      ('Consultor', 'Solo consulta', '#6b7280', 'read')
    ) as s (name, description, color, kind)
  loop
    insert into public.roles (account_id, name, description, color, is_system)
    values (v_account, v_spec.name, v_spec.description, v_spec.color, true)
    returning id into v_role;
    if v_spec.name = 'Owner' then
      v_owner_role := v_role;
    end if;
    insert into public.role_permissions (role_id, permission_id)
    select v_role, p.id from public.permissions p
    where case v_spec.kind
      when '%' then true
      when 'field' then p.module not in ('settings', 'data', 'personnel', 'sales')
                        and p.action in ('read', 'write')
      when 'vet' then (p.module in ('health', 'reproduction') and p.action in ('read', 'write', 'export'))
                      or (p.module in ('inventory', 'genealogy', 'weaning', 'milk_weighing', 'ceba',
                                       'tracer', 'situation') and p.action = 'read')
      else p.action = 'read' and p.module not in ('settings', 'transfer')
    end;
  end loop;
  insert into public.account_members (account_id, user_id, role_id, status, invited_email)
  values (v_account, v_uid, v_owner_role, 'active', auth.email());
  return v_account;
end
$$;

-- Replaces a role's permission set in one step. Unknown codes are skipped.
create function public.update_role_permissions(p_role_id uuid, p_permission_codes text[])
returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_account uuid;
begin
  select account_id into v_account from public.roles where id = p_role_id;
  if v_account is null or not public.access_can_manage(v_account) then
    raise exception 'No tienes permiso para cambiar los roles de esta cuenta.' using errcode = '42501';
  end if;
  if public.access_role_is_owner(p_role_id) then
    raise exception 'Los permisos del rol Owner no se pueden cambiar.' using errcode = '42501';
  end if;
  delete from public.role_permissions where role_id = p_role_id;
  insert into public.role_permissions (role_id, permission_id)
  select p_role_id, p.id from public.permissions p
  where p.code = any (coalesce(p_permission_codes, '{}'));
end
$$;

-- Creates a role together with its permissions, so a failure leaves no half-made role.
create function public.create_role_with_permissions(
  p_account_id uuid, p_name text, p_description text, p_color text, p_permission_codes text[])
returns setof public.roles
language plpgsql security definer set search_path = ''
as $$
declare
  v_role public.roles;
begin
  if not public.access_can_manage(p_account_id) then
    raise exception 'No tienes permiso para cambiar los roles de esta cuenta.' using errcode = '42501';
  end if;
  insert into public.roles (account_id, name, description, color, is_system)
  values (p_account_id, p_name, nullif(btrim(coalesce(p_description, '')), ''),
          coalesce(p_color, '#6366f1'), false)
  returning * into v_role;
  insert into public.role_permissions (role_id, permission_id)
  select v_role.id, p.id from public.permissions p
  where p.code = any (coalesce(p_permission_codes, '{}'));
  return next v_role;
end
$$;

revoke all on function public.access_my_member_ids(), public.access_is_device_session(),
  public.access_readable_account_ids(), public.access_can_manage(uuid),
  public.access_role_is_owner(uuid), public.access_role_account(uuid),
  public.access_member_account(uuid), public.get_my_membership(), public.get_my_permissions(),
  public.bootstrap_my_account(), public.update_role_permissions(uuid, text[]),
  public.create_role_with_permissions(uuid, text, text, text, text[])
  from public, anon;
grant execute on function public.access_my_member_ids(), public.access_is_device_session(),
  public.access_readable_account_ids(), public.access_can_manage(uuid),
  public.access_role_is_owner(uuid), public.access_role_account(uuid),
  public.access_member_account(uuid), public.get_my_membership(), public.get_my_permissions(),
  public.bootstrap_my_account(), public.update_role_permissions(uuid, text[]),
  public.create_role_with_permissions(uuid, text, text, text, text[])
  to authenticated, service_role;
