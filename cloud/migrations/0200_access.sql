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

create trigger roles_check_name before insert or update on public.roles
  for each row execute function public.roles_check_name();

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
