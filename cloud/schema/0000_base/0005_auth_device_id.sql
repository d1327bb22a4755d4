-- The paired device a session belongs to (its `device_id` claim), for row rules that keep such
-- sessions away from account administration. NULL for a person's own sign-in.
create or replace function auth.device_id() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT nullif(auth.jwt() ->> 'device_id', '')
$$;

GRANT EXECUTE ON FUNCTION auth.device_id() TO anon, authenticated, service_role;
