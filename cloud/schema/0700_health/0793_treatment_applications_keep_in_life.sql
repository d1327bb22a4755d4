-- A dose marked applied is an event of the treated animal: its day (in the farm's zone) lies
-- within the animal's life and not after the farm's today (public.check_event_in_life). A dose
-- not yet applied is a plan and is not judged. On an update it is judged only when it becomes
-- applied or its time or treatment changes.
create or replace function public.treatment_applications_keep_in_life() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_treatment public.active_treatments;
  v_zone text;
begin
  if not new.aplicado
     or (tg_op = 'UPDATE' and old.aplicado and new.fecha is not distinct from old.fecha
         and new.treatment_id is not distinct from old.treatment_id) then
    return new;
  end if;
  select * into v_treatment from public.active_treatments t
  where t.id = new.treatment_id and (t.user_id = auth.uid() or auth.uid() is null);
  v_zone := public.farm_time_zone(v_treatment.hacienda_id);
  if v_treatment.animal_uuid is null or v_zone is null then
    return new;
  end if;
  perform public.check_event_in_life(v_treatment.animal_uuid, v_treatment.hacienda_id,
                                     (new.fecha at time zone v_zone)::date, 'la dosis aplicada');
  return new;
end
$$;

revoke all on function public.treatment_applications_keep_in_life() from public, anon, authenticated;
