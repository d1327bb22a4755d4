-- The account the caller owns, or null.
create or replace function public.profile_account_of_caller() returns uuid
language sql stable security definer set search_path = ''
as $$
  select a.id from public.accounts a where a.owner_user_id = auth.uid()
$$;

revoke all on function public.profile_account_of_caller() from public, anon, authenticated;
