-- Keeps public.milk_farm_day_totals equal to the weighings' sums per owner, farm, day and scale
-- of the total: one statement's new rows are added and its old rows taken away, day by day, and
-- a day left without weighings loses its row. Runs as the owner of the tables, since the caller
-- may only read the totals; it writes nothing but what the statement's own rows change.
create or replace function public.milk_keep_farm_day_totals() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  if tg_op = 'TRUNCATE' then
    delete from public.milk_farm_day_totals;
    return null;
  end if;

  if tg_op = 'INSERT' then
    insert into public.milk_farm_day_totals as t
      (owner_id, farm_id, date, liters_scale, total_liters, record_count)
    select n.user_id, n.hacienda_id, n.date, scale(n.total_liters), sum(n.total_liters), count(*)
    from new_rows n
    group by 1, 2, 3, 4
    order by 1, 2, 3, 4
    on conflict (owner_id, farm_id, date, liters_scale) do update
      set total_liters = t.total_liters + excluded.total_liters,
          record_count = t.record_count + excluded.record_count;
    return null;
  end if;

  if tg_op = 'DELETE' then
    update public.milk_farm_day_totals t
    set total_liters = t.total_liters - d.liters, record_count = t.record_count - d.n
    from (
      select o.user_id, o.hacienda_id, o.date, scale(o.total_liters) as liters_scale,
             sum(o.total_liters) as liters, count(*)::integer as n
      from old_rows o
      group by 1, 2, 3, 4
    ) d
    where t.owner_id = d.user_id and t.farm_id = d.hacienda_id and t.date = d.date
      and t.liters_scale = d.liters_scale;
  else
    -- The change per day, left out where it nets to nothing (an edit of the notes, the calf or
    -- the lactation).
    insert into public.milk_farm_day_totals as t
      (owner_id, farm_id, date, liters_scale, total_liters, record_count)
    select c.user_id, c.hacienda_id, c.date, c.liters_scale, sum(c.liters), sum(c.n)
    from (
      select o.user_id, o.hacienda_id, o.date, scale(o.total_liters) as liters_scale,
             -o.total_liters as liters, -1 as n
      from old_rows o
      union all
      select n.user_id, n.hacienda_id, n.date, scale(n.total_liters), n.total_liters, 1
      from new_rows n
    ) c
    group by 1, 2, 3, 4
    having sum(c.n) <> 0 or sum(c.liters) <> 0
    order by 1, 2, 3, 4
    on conflict (owner_id, farm_id, date, liters_scale) do update
      set total_liters = t.total_liters + excluded.total_liters,
          record_count = t.record_count + excluded.record_count;
  end if;

  -- Only a day a row left can have none left.
  delete from public.milk_farm_day_totals t
  using (select distinct o.user_id, o.hacienda_id, o.date from old_rows o) d
  where t.owner_id = d.user_id and t.farm_id = d.hacienda_id and t.date = d.date
    and t.record_count = 0;
  return null;
end
$$;

revoke all on function public.milk_keep_farm_day_totals() from public, anon, authenticated;
