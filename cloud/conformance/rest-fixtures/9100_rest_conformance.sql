-- Test-only tables and functions for the /rest/v1 conformance suite.

CREATE TABLE public.conf_farms (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  user_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
  name text NOT NULL,
  UNIQUE (user_id, name)
);
ALTER TABLE public.conf_farms ENABLE ROW LEVEL SECURITY;
CREATE POLICY conf_farms_own ON public.conf_farms FOR ALL TO authenticated
  USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());

CREATE TABLE public.conf_animals (
  id bigserial PRIMARY KEY,
  user_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
  farm_id uuid NOT NULL REFERENCES public.conf_farms (id) ON DELETE CASCADE,
  mother_id bigint REFERENCES public.conf_animals (id),
  code text NOT NULL,
  name text,
  weight numeric,
  born date,
  tags text[] NOT NULL DEFAULT '{}',
  notes jsonb,
  status text NOT NULL DEFAULT 'activo',
  UNIQUE (user_id, code)
);
ALTER TABLE public.conf_animals ENABLE ROW LEVEL SECURITY;
CREATE POLICY conf_animals_own ON public.conf_animals FOR ALL TO authenticated
  USING (user_id = auth.uid())
  WITH CHECK (user_id = auth.uid() AND EXISTS (
    SELECT 1 FROM public.conf_farms f WHERE f.id = farm_id AND f.user_id = auth.uid()));

-- Readable by every signed-in user: large ranges and counts.
CREATE TABLE public.conf_numbers (n integer PRIMARY KEY, even boolean NOT NULL);
INSERT INTO public.conf_numbers SELECT g, g % 2 = 0 FROM generate_series(1, 25000) g;
ALTER TABLE public.conf_numbers ENABLE ROW LEVEL SECURITY;
CREATE POLICY conf_numbers_read ON public.conf_numbers FOR SELECT TO authenticated USING (true);

CREATE FUNCTION public.conf_farm_weight(p_farm_id uuid) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(weight), 0) FROM public.conf_animals WHERE farm_id = p_farm_id
$$;

CREATE FUNCTION public.conf_heavier_than(p_min numeric) RETURNS SETOF public.conf_animals
LANGUAGE sql STABLE AS $$
  SELECT * FROM public.conf_animals WHERE weight > p_min
$$;

CREATE FUNCTION public.conf_describe(p_code text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT 'by code ' || p_code $$;
CREATE FUNCTION public.conf_describe(p_id bigint) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT 'by id ' || p_id $$;

CREATE FUNCTION public.conf_rename(p_id bigint, p_name text) RETURNS void
LANGUAGE sql AS $$ UPDATE public.conf_animals SET name = p_name WHERE id = p_id $$;

CREATE FUNCTION public.conf_count_tags(p_tags text[]) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(array_length(p_tags, 1), 0) $$;
