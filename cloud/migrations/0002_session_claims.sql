-- Claims that stay with a session across refreshes (a paired device's id, for one).
ALTER TABLE auth.sessions ADD COLUMN claims jsonb NOT NULL DEFAULT '{}';
