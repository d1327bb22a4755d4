-- A manager who is a member, not the owner, grants only the farms it reaches itself: an
-- Administrador limited to one farm can no longer invite a member onto, or give a member, the
-- account's other farms. The owner grants any live farm of the account.

-- Changed: a manager adds to a member only the farms it may grant itself.
drop policy member_hacienda_access_insert on public.member_hacienda_access;
create policy member_hacienda_access_insert on public.member_hacienda_access for insert to authenticated
  with check (public.access_can_manage(public.access_member_account(member_id))
              and hacienda_id in (
                select public.access_grantable_hacienda_ids(public.access_member_account(member_id))));
