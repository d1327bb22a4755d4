-- The team's members: an invitation becomes an active member at that user's first sign-in, and
-- a member's role, status and removal change through functions that say so when the caller may
-- not, rather than answering a success that changed nothing. Removal takes the member's farm
-- access with it in one transaction.

create trigger sessions_bind_invitations after insert on auth.sessions
  for each row execute function public.access_bind_invitations();
