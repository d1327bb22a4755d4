-- The example data's births in one call, each through the farm's own steps in the order the page
-- took them one request at a time: the birth function (calf, parents, ledger entry, postpartum
-- cycle), the calf's herd data, and its move into its lot. Runs with the caller's rights, as
-- those requests did. A birth or a move that fails stops the list there, keeping what came before
-- it; a calf whose herd data could not be written is named and the list goes on. When any move
-- was made, the lot moves' ledger rows written since p_entries_written_at are returned with it.
create or replace function public.demo_save_births(
  p_hacienda_id uuid,
  p_rows jsonb,
  p_entries_written_at timestamptz default null
) returns jsonb
language plpgsql set search_path = ''
as $$
declare
  v_row jsonb;
  v_saved jsonb;
  v_child uuid;
  v_births jsonb := '[]'::jsonb;
  v_warnings jsonb := '[]'::jsonb;
  v_moves jsonb := '[]'::jsonb;
  v_moved boolean := false;
  v_error text;
begin
  if p_rows is null or jsonb_typeof(p_rows) <> 'array' then
    raise exception 'Los partos deben ser una lista.' using errcode = '22023';
  end if;
  for v_row in select r from jsonb_array_elements(p_rows) with ordinality as t (r, ord) order by ord
  loop
    begin
      v_saved := public.managed_save_birth(
        p_child_code => v_row ->> 'child_code',
        p_child_display_name => v_row ->> 'child_display_name',
        p_date => v_row ->> 'date',
        p_sex => v_row ->> 'sex',
        p_animal_type => v_row ->> 'animal_type',
        p_weight => (v_row ->> 'weight')::numeric,
        p_condition => v_row ->> 'condition',
        p_observation => v_row ->> 'observation',
        p_mother_animal_id => v_row ->> 'mother_animal_id',
        p_father_animal_id => v_row ->> 'father_animal_id',
        p_birth_date_confidence => v_row ->> 'birth_date_confidence',
        p_hacienda_id => p_hacienda_id::text);
    exception when others then
      v_error := sqlerrm;
      exit;
    end;
    v_child := (v_saved ->> 'child_animal_id')::uuid;
    v_births := v_births || jsonb_build_array(jsonb_build_object(
      'birth_id', v_saved ->> 'birth_id', 'child_animal_id', v_saved ->> 'child_animal_id'));
    begin
      update public.animals
         set breed = v_row ->> 'breed', notes = v_row ->> 'notes',
             current_weight = (v_row ->> 'current_weight')::numeric
       where id = v_child;
    exception when others then
      v_warnings := v_warnings || jsonb_build_array(jsonb_build_object(
        'child_code', v_row ->> 'child_code', 'message', sqlerrm));
    end;
    if v_row ->> 'lote_id' is not null then
      begin
        perform public.move_animals_to_lote(array[v_child], (v_row ->> 'lote_id')::uuid,
                                            p_hacienda_id, (v_row ->> 'date')::date);
        v_moved := true;
      exception when others then
        v_error := sqlerrm;
        exit;
      end;
    end if;
  end loop;

  if v_error is null and v_moved and p_entries_written_at is not null then
    select coalesce(jsonb_agg(m.id), '[]'::jsonb) into v_moves
    from public.inventory_movements m
    where m.hacienda_id = p_hacienda_id
      and m.action in ('Traslado (Salida)', 'Traslado (Entrada)')
      and m.created_at >= p_entries_written_at;
  end if;
  return jsonb_build_object('births', v_births, 'warnings', v_warnings, 'moves', v_moves,
                            'error', v_error);
end
$$;

revoke all on function public.demo_save_births(uuid, jsonb, timestamptz) from public, anon;
grant execute on function public.demo_save_births(uuid, jsonb, timestamptz) to authenticated, service_role;
