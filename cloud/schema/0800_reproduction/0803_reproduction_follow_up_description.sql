create or replace function public.reproduction_follow_up_description(p_action text, p_code text) returns text
language sql immutable set search_path = ''
as $$
  select case p_action
           when 'vigilar_celo' then 'Vigilar celo'
           when 'chequeo_prenez' then 'Chequeo de preñez'
           when 'confirmacion_prenez' then 'Confirmar preñez'
           when 'preparar_parto' then 'Preparar parto'
           else 'Seguimiento'
         end || ' · ' || coalesce(p_code, '')
$$;

revoke all on function public.reproduction_follow_up_description(text, text) from public, anon, authenticated;
