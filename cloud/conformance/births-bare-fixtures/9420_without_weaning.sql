-- Test-only: a server without the unified birth flow and the weaning module, and an account
-- settings row without the weaning window, as older installations have them.
drop function public.managed_save_birth(text, text, text, text, text, text, numeric, text, text,
                                        text, text, text, text, text, text, text);
drop trigger births_weaning_event on public.births;
drop trigger animals_weaning_event on public.animals;
drop function public.weaning_sync_all_activities();
drop function public.weaning_complete(text, text, text);
drop table public.weaning_events cascade;
alter table public.user_settings drop column weaning_config;

-- Births as such a server kept them, written as the caller.
create function public.conf_insert_birth(p_hacienda_id uuid, p_date date) returns uuid
language sql security definer set search_path = ''
as $$
  insert into public.births (user_id, hacienda_id, date, sex, child_code, animal_type)
  values (auth.uid(), p_hacienda_id, p_date, 'macho', 'Viejo', 'vacuno')
  returning id
$$;
grant execute on function public.conf_insert_birth(uuid, date) to authenticated;
