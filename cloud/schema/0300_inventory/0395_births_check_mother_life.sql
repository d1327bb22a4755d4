-- A birth's mother was alive and on the farm on its date, whoever writes it (the birth flow, a
-- reference linked from the queue, a restore). Only a new birth, a new mother or a new date is
-- judged, so a birth stored before this rule can still be edited otherwise.
create or replace function public.births_check_mother_life() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_refusal text;
begin
  if new.mother_animal_id is not null and new.deleted_at is null
     and (tg_op = 'INSERT' or new.mother_animal_id is distinct from old.mother_animal_id
          or new.date is distinct from old.date) then
    v_refusal := public.herd_mother_refusal(new.mother_animal_id, new.date);
    if v_refusal is not null then
      raise exception '%', v_refusal using errcode = '23514';
    end if;
  end if;
  return null;
end
$$;

revoke all on function public.births_check_mother_life() from public, anon, authenticated;
