-- A calf that dies or is sold cancels its open weaning, whatever path changed it; one that
-- moves to another farm takes its event along.
-- The status is taken on the calf's farm's today.
create or replace function public.weaning_follow_calf() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  update public.weaning_events w
  set hacienda_id = new.hacienda_id,
      status = public.weaning_status_for(w.status, w.expected_weaning_date, b.condition,
                                         new.status, public.farm_today(new.hacienda_id)),
      updated_at = now()
  from public.births b
  where w.child_animal_id = new.id and b.id = w.birth_id
    and (w.hacienda_id is distinct from new.hacienda_id
         or w.status is distinct from
            public.weaning_status_for(w.status, w.expected_weaning_date, b.condition,
                                      new.status, public.farm_today(new.hacienda_id)));
  return null;
end
$$;

revoke all on function public.weaning_follow_calf() from public, anon, authenticated;
