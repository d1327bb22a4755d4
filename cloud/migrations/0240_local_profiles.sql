-- Local profiles: people without an e-mail address inside one account (foremen, farmhands), each
-- with a role, the farms it may see and a PIN. The tables are reached only through the functions
-- below; no page role reads a PIN hash. PINs are kept as bcrypt hashes.

create table public.local_profiles (
  id uuid primary key default gen_random_uuid(),
  account_id uuid not null references public.accounts (id) on delete cascade,
  display_name text not null,
  avatar_color text not null default '#6366f1',
  role_id uuid not null references public.roles (id),
  pin_hash text not null,
  auto_lock_seconds integer not null default 120,
  failed_attempts integer not null default 0,
  lock_count integer not null default 0,
  pin_locked_until timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint local_profiles_display_name_length check (char_length(display_name) between 1 and 40),
  constraint local_profiles_avatar_color_check check (avatar_color ~ '^#[0-9A-Fa-f]{6}$'),
  constraint local_profiles_auto_lock_check check (auto_lock_seconds between 30 and 3600),
  constraint local_profiles_display_name_key unique (account_id, display_name)
);

create table public.local_profile_haciendas (
  profile_id uuid not null references public.local_profiles (id) on delete cascade,
  hacienda_id uuid not null references public.haciendas (id) on delete cascade,
  primary key (profile_id, hacienda_id)
);

alter table public.local_profiles enable row level security;
alter table public.local_profile_haciendas enable row level security;
revoke all on public.local_profiles, public.local_profile_haciendas from public, anon, authenticated;
grant all on public.local_profiles, public.local_profile_haciendas to service_role;
