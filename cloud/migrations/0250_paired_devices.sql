-- Paired devices: browsers or tablets let into an account by a pairing invitation, without an
-- e-mail sign-in. A device's sessions act with the owner's user id and carry its `device_id`;
-- they never administer the account, and reach only the farms of the local profile unlocked on
-- the device (recorded here, per device). Codes and secrets are kept only as SHA-256 hashes.

create table public.paired_devices (
  id uuid primary key default gen_random_uuid(),
  account_id uuid not null references public.accounts (id) on delete cascade,
  device_kind text not null check (device_kind in ('personal', 'shared')),
  -- A personal device's profile. Deleting the profile revokes the device first.
  profile_id uuid references public.local_profiles (id) on delete set null,
  device_label text not null check (char_length(device_label) between 2 and 60),
  secret_hash text not null unique,
  fingerprint text check (fingerprint is null or char_length(fingerprint) <= 128),
  last_seen_at timestamptz not null default now(),
  last_seen_ip text check (last_seen_ip is null or char_length(last_seen_ip) <= 64),
  revoked_at timestamptz,
  revoked_reason text check (revoked_reason is null or char_length(revoked_reason) <= 300),
  unlocked_profile_id uuid references public.local_profiles (id) on delete set null,
  created_at timestamptz not null default now(),
  constraint paired_devices_personal_profile check (
    device_kind = 'shared' or profile_id is not null or revoked_at is not null)
);
create index paired_devices_account_idx on public.paired_devices (account_id);

create table public.pairing_invitations (
  id uuid primary key default gen_random_uuid(),
  account_id uuid not null references public.accounts (id) on delete cascade,
  code_hash text not null unique,
  device_kind text not null check (device_kind in ('personal', 'shared')),
  profile_id uuid references public.local_profiles (id) on delete cascade,
  pairing_method text not null check (pairing_method in ('whatsapp_link', 'qr_in_person', 'manual_code')),
  suggested_label text check (suggested_label is null or char_length(suggested_label) <= 60),
  expires_at timestamptz not null,
  redeemed_at timestamptz,
  device_id uuid references public.paired_devices (id) on delete set null,
  created_at timestamptz not null default now(),
  constraint pairing_invitations_personal_profile check (device_kind = 'shared' or profile_id is not null)
);
create index pairing_invitations_account_idx on public.pairing_invitations (account_id);

-- Reached only through the functions below.
alter table public.paired_devices enable row level security;
alter table public.pairing_invitations enable row level security;
revoke all on public.paired_devices, public.pairing_invitations from public, anon, authenticated;
grant all on public.paired_devices, public.pairing_invitations to service_role;
