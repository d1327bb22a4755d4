-- Invitations by e-mail, written by the gateway's invite-member function for the signed-in
-- caller: the account comes from the caller's session, never from the request, and the member
-- row and its farms are written together or not at all.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
