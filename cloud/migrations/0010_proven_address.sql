-- An address is proven when someone followed a link mailed to it (a confirmation, an
-- invitation, a recovery). With confirmation off a new account is confirmed at once, but its
-- address is not proven: anyone may type any address.
ALTER TABLE auth.users ADD COLUMN email_proven_at timestamptz;
UPDATE auth.users SET email_proven_at = email_confirmed_at
  WHERE email_confirmed_at IS NOT NULL
    AND (confirmation_sent_at IS NOT NULL OR invited_at IS NOT NULL);

-- A confirmation link confirms only the sign-up that sent it: the password of that sign-up
-- rides with the link, and a link whose password is no longer the account's is void.
ALTER TABLE auth.one_time_tokens ADD COLUMN password_hash text;
