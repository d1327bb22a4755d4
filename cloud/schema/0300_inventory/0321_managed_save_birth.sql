-- The unified birth flow of the page. When the reproduction functions are installed it also
-- opens the mother's postpartum cycle in the same transaction and says so; a failed opening
-- leaves the answer without that key, so the page opens the cycle itself and reports it.
create or replace function public.managed_save_birth(
  p_birth_id text default null,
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
  p_birth_date_confidence text default null,
  p_hacienda_id text default null
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_result jsonb;
  v_cycle jsonb;
begin
  v_result := public.birth_save(p_birth_id, p_child_code, p_child_display_name, p_date, p_sex,
                                p_animal_type, p_weight, p_condition, p_observation, p_photo_path,
                                p_mother_reference, p_father_reference, p_mother_animal_id,
                                p_father_animal_id, p_birth_date_confidence, p_hacienda_id);
  if to_regproc('public.reproduction_upsert_cycle_for_birth') is not null then
    begin
      execute format('select to_jsonb(public.reproduction_upsert_cycle_for_birth(p_birth_id => %L))',
                     v_result ->> 'birth_id')
        into v_cycle;
      v_result := v_result || jsonb_build_object(
        'reproduction_cycle_synced_atomically', true,
        'reproduction_cycle_id',
        case when jsonb_typeof(v_cycle) = 'object'
             then coalesce(v_cycle ->> 'cycle_id', v_cycle ->> 'id') end);
    exception when others then
      -- The birth stands; the page opens the cycle and shows why it could not.
      null;
    end;
  end if;
  return v_result;
end
$$;

revoke all on function public.managed_save_birth(text, text, text, text, text, text, numeric, text, text, text, text, text, text, text, text, text) from public, anon;
grant execute on function public.managed_save_birth(text, text, text, text, text, text, numeric, text, text, text, text, text, text, text, text, text) to authenticated, service_role;
