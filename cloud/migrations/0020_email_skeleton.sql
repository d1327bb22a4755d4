-- What an account's address looks like on screen (the gateway's skeleton of it): a new account
-- or an invitation whose address reads as an existing one's is refused. The gateway writes it on
-- every new account and fills it at start for accounts made before, so it stays empty only on
-- rows written around the gateway and on the newer of two stored accounts that already share one.
ALTER TABLE auth.users ADD COLUMN email_skeleton text;
CREATE UNIQUE INDEX users_email_skeleton_key ON auth.users (email_skeleton)
  WHERE email_skeleton IS NOT NULL;
