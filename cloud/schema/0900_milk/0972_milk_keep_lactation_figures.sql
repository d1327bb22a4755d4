-- Keeps public.milk_lactation_figures equal to the top and the newest weighing of each
-- lactation, owner, animal and farm that the statement's rows name, old and new: those are found
-- again from the weighings (a top that is deleted cannot be taken away from a sum), and one left
-- without weighings loses its row. Runs as the owner of the tables, since the caller may only
-- read the figures.
create or replace function public.milk_keep_lactation_figures() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_keys public.milk_lactation_figures[];
begin
  if tg_op = 'TRUNCATE' then
    delete from public.milk_lactation_figures;
    return null;
  end if;

  if tg_op = 'INSERT' then
    select array_agg(distinct row(n.user_id, n.hacienda_id, n.lactation_id, n.animal_id,
                                  null, null, null, null)::public.milk_lactation_figures)
    into v_keys
    from new_rows n where n.lactation_id is not null;
  elsif tg_op = 'DELETE' then
    select array_agg(distinct row(o.user_id, o.hacienda_id, o.lactation_id, o.animal_id,
                                  null, null, null, null)::public.milk_lactation_figures)
    into v_keys
    from old_rows o where o.lactation_id is not null;
  else
    select array_agg(distinct row(c.user_id, c.hacienda_id, c.lactation_id, c.animal_id,
                                  null, null, null, null)::public.milk_lactation_figures)
    into v_keys
    from (
      select o.user_id, o.hacienda_id, o.lactation_id, o.animal_id from old_rows o
      union all
      select n.user_id, n.hacienda_id, n.lactation_id, n.animal_id from new_rows n
    ) c
    where c.lactation_id is not null;
  end if;
  if v_keys is null then
    return null;
  end if;

  -- Two statements writing weighings of one lactation at once take turns here, so the later one
  -- reads the weighings after the earlier one has committed and stores what both left.
  perform 1 from public.milk_lactation_periods l
  where l.id in (select k.lactation_id from unnest(v_keys) k)
  order by l.id
  for no key update;

  delete from public.milk_lactation_figures f
  using unnest(v_keys) k
  where f.owner_id = k.owner_id and f.farm_id = k.farm_id and f.lactation_id = k.lactation_id
    and f.animal_id = k.animal_id;
  insert into public.milk_lactation_figures
    (owner_id, farm_id, lactation_id, animal_id, peak_liters, peak_date, last_liters, last_date)
  select k.owner_id, k.farm_id, k.lactation_id, k.animal_id, pk.total_liters, pk.date,
         lst.total_liters, lst.date
  from unnest(v_keys) k
  join lateral (
    select w.total_liters, w.date
    from public.milk_weighing_records w
    where w.lactation_id = k.lactation_id and w.user_id = k.owner_id
      and w.animal_id = k.animal_id and w.hacienda_id = k.farm_id
    order by w.total_liters desc, w.date desc
    limit 1
  ) pk on true
  join lateral (
    select w.total_liters, w.date
    from public.milk_weighing_records w
    where w.lactation_id = k.lactation_id and w.user_id = k.owner_id
      and w.animal_id = k.animal_id and w.hacienda_id = k.farm_id
    order by w.date desc
    limit 1
  ) lst on true;
  return null;
end
$$;

revoke all on function public.milk_keep_lactation_figures() from public, anon, authenticated;
