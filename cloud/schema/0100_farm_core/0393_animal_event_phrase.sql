-- An event of an animal's history as the refusals name it, with its article: the feed's event
-- types and the reproduction events' types ("el pesaje", "el servicio"). Null for a type it does
-- not know, so the caller names it itself.
create or replace function public.animal_event_phrase(p_event_type text) returns text
-- plpgsql: a SQL function with a pinned search path is planned again on every call, and this
-- one runs for every event a trigger judges.
language plpgsql immutable set search_path = ''
as $$
begin
  return case p_event_type
    when 'weighing' then 'el pesaje'
    when 'milk_weighing' then 'el pesaje de leche'
    when 'lactation_start' then 'el inicio de la lactancia'
    when 'lactation_end' then 'el secado'
    when 'treatment_start' then 'el inicio del tratamiento'
    when 'treatment_end' then 'el fin del tratamiento'
    when 'heat' then 'el celo'
    when 'service' then 'el servicio'
    when 'pregnancy_check' then 'el chequeo de preñez'
    when 'pregnancy_confirmed' then 'la preñez confirmada'
    when 'pregnancy_loss' then 'la pérdida de preñez'
    when 'cycle_note' then 'la nota del ciclo'
    when 'note' then 'la nota'
    when 'health_observation' then 'la observación sanitaria'
    when 'birth' then 'el nacimiento'
    when 'death' then 'la muerte'
    when 'sale' then 'la venta'
    when 'inventory_in' then 'la entrada'
    when 'lote_change' then 'el cambio de lote'
    when 'potrero_change' then 'el cambio de potrero'
    when 'hacienda_transfer' then 'el traslado'
    when 'weaning' then 'el destete'
    when 'ceba_entry' then 'la entrada a ceba'
    when 'ceba_exit' then 'la salida de ceba'
  end;
end
$$;

revoke all on function public.animal_event_phrase(text) from public, anon;
grant execute on function public.animal_event_phrase(text) to authenticated, service_role;
