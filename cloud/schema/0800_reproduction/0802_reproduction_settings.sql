-- The farm's parameters for its owner: the farm's row, else the account-wide row, else defaults.
create or replace function public.reproduction_settings(p_hacienda_id uuid)
returns table (vwp_vacuno integer, vwp_bufalo integer, estrus integer, first_check integer,
               recheck integer, visibility integer)
language sql stable security definer set search_path = ''
-- One row, always: told to the planner, which otherwise plans a thousand.
rows 1
as $$
  with owner as (select h.user_id from public.haciendas h where h.id = p_hacienda_id),
  picked as (
    select r.* from public.reproduction_config r, owner o
    where r.user_id = o.user_id and (r.hacienda_id = p_hacienda_id or r.hacienda_id is null)
    order by r.hacienda_id nulls last
    limit 1
  ),
  one as (select (select count(*) from picked) > 0 as found)
  select public.reproduction_setting((select vacuno_vwp_days from picked), one.found, 50, 20, 180),
         public.reproduction_setting((select bufala_vwp_days from picked), one.found, 60, 20, 180),
         public.reproduction_setting((select estrus_cycle_days from picked), one.found, 21, 10, 40),
         public.reproduction_setting((select first_pregnancy_check_days from picked), one.found, 30, 15, 90),
         public.reproduction_setting((select pregnancy_recheck_days from picked), one.found, 60, 30, 120),
         public.reproduction_setting((select visibility_window_days from picked), one.found, 45, 7, 180)
  from one
$$;

revoke all on function public.reproduction_settings(uuid) from public, anon, authenticated;
