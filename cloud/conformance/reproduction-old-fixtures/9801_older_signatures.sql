-- Test-only: a database from before the dashboard took today and the event function took the
-- semen, embryo and loss details.
drop function public.reproduction_get_dashboard(boolean, uuid, date);
create function public.reproduction_get_dashboard(p_include_closed boolean, p_hacienda_id uuid)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
begin
  perform public.reproduction_require_farm(p_hacienda_id);
  return coalesce((select jsonb_agg(r) from public.reproduction_dashboard_rows(
    p_hacienda_id, coalesce(p_include_closed, false), current_date) r), '[]'::jsonb);
end
$$;
grant execute on function public.reproduction_get_dashboard(boolean, uuid) to authenticated;

alter function public.reproduction_register_event(uuid, text, date, text, uuid, text, text, text, uuid,
  text, text, text, text, uuid, uuid, text, integer, text, text) rename to conf_register_event_full;
create function public.reproduction_register_event(
  p_cycle_id uuid, p_event_type text, p_event_date date, p_service_mode text, p_sire_animal_id uuid,
  p_sire_label text, p_pregnancy_check_method text, p_pregnancy_check_result text,
  p_linked_service_event_id uuid, p_notes text
) returns jsonb
language sql security definer set search_path = ''
as $$
  select public.conf_register_event_full(p_cycle_id, p_event_type, p_event_date, p_service_mode,
    p_sire_animal_id, p_sire_label, p_pregnancy_check_method, p_pregnancy_check_result,
    p_linked_service_event_id, p_notes)
$$;
grant execute on function public.reproduction_register_event(uuid, text, date, text, uuid, text, text,
  text, uuid, text) to authenticated;
