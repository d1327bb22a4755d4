-- An invitation binds to a user only through a proven address (see auth.proven_email), never
-- through the address a token claims; and the helpers below answer only for the caller's own
-- accounts.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
