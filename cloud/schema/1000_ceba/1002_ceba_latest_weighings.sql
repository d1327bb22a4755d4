-- The two newest weighings of each fattening animal, among the newest p_limit weighings: those of
-- the caller's animals that are not deleted, or, given p_animal_ids, those of these animals only.
-- Newest means latest date, then lowest id. One row per animal that has a weighing there.
-- Built as text so each call is planned with its own farm and list (no generic plan that
-- ignores the farm's index). Its two sorts of up to p_limit rows stay in memory.
create or replace function public.ceba_latest_weighings(
  p_hacienda_id uuid, p_limit integer, p_animal_ids uuid[] default null)
returns table (animal_id uuid, newest_date date, newest_weight numeric, second_date date,
               second_weight numeric)
language plpgsql stable security invoker set search_path = '' set work_mem = '32MB'
as $$
begin
  return query execute
    'with newest as (
       select w.id, w.animal_id, w.date, w.weight
       from public.ceba_weighings w
       where w.user_id = (select auth.uid())'
    || case when p_hacienda_id is null then '' else ' and w.hacienda_id = $1' end
    || case when p_animal_ids is null
         then ' and exists (select 1 from public.ceba_animals a
                            where a.id = w.animal_id and a.deleted_at is null)'
         else ' and w.animal_id = any ($3)' end
    || ' order by w.date desc, w.id
         limit $2
     ), ranked as (
       select n.animal_id, n.date, n.weight,
              row_number() over (partition by n.animal_id order by n.date desc, n.id) as k
       from newest n
     )
     select r.animal_id,
            max(r.date) filter (where r.k = 1), max(r.weight) filter (where r.k = 1),
            max(r.date) filter (where r.k = 2), max(r.weight) filter (where r.k = 2)
     from ranked r
     where r.k <= 2
     group by r.animal_id'
  using p_hacienda_id, p_limit, p_animal_ids;
end
$$;

revoke all on function public.ceba_latest_weighings(uuid, integer, uuid[]) from public, anon;
grant execute on function public.ceba_latest_weighings(uuid, integer, uuid[])
  to authenticated, service_role;
