-- The older registration call: the same work, taking the date, sex and species as typed.
create or replace function public.genealogy_register_birth(
  p_child_code text default null,
  p_child_display_name text default null,
  p_date text default null,
  p_sex text default null,
  p_animal_type text default null,
  p_weight numeric default null,
  p_condition text default null,
  p_observation text default null,
  p_photo_path text default null,
  p_mother_reference text default null,
  p_father_reference text default null,
  p_mother_animal_id text default null,
  p_father_animal_id text default null,
  p_hacienda_id text default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_date text := btrim(coalesce(p_date, ''));
begin
  -- The page may send dd/mm/yyyy here.
  if v_date ~ '^\d{1,2}/\d{1,2}/\d{4}$' then
    v_date := split_part(v_date, '/', 3) || '-' || lpad(split_part(v_date, '/', 2), 2, '0')
              || '-' || lpad(split_part(v_date, '/', 1), 2, '0');
  end if;
  return public.birth_save(null, p_child_code, p_child_display_name, v_date, p_sex,
                           p_animal_type, p_weight, p_condition, p_observation, p_photo_path,
                           p_mother_reference, p_father_reference, p_mother_animal_id,
                           p_father_animal_id, 'verified', p_hacienda_id);
end
$$;

revoke all on function public.genealogy_register_birth(text, text, text, text, text, numeric, text, text, text, text, text, text, text, text) from public, anon;
grant execute on function public.genealogy_register_birth(text, text, text, text, text, numeric, text, text, text, text, text, text, text, text) to authenticated, service_role;
