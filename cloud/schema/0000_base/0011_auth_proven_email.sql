-- The caller's e-mail address when it is proven, else null.
create or replace function auth.proven_email() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = ''
AS $$
  SELECT u.email FROM auth.users u WHERE u.id = auth.uid() AND u.email_proven_at IS NOT NULL
$$;

REVOKE ALL ON FUNCTION auth.proven_email() FROM public;
GRANT EXECUTE ON FUNCTION auth.proven_email() TO authenticated, service_role;
