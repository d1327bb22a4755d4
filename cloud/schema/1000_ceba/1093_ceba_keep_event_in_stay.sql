-- The trigger that keeps a fattening table's events within the animal's stay in fattening and
-- not after the farm's today (public.check_ceba_event), for every writer. Its arguments name the
-- row's date column and the event's phrase ("el pesaje"); the animal is the row's `animal_id`.
-- An update is judged only when the animal or the date changes.
create or replace function public.ceba_keep_event_in_stay() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_new jsonb := to_jsonb(new);
  v_old jsonb;
begin
  if tg_op = 'UPDATE' then
    v_old := to_jsonb(old);
    if v_new -> 'animal_id' is not distinct from v_old -> 'animal_id'
       and v_new -> tg_argv[0] is not distinct from v_old -> tg_argv[0] then
      return new;
    end if;
  end if;
  perform public.check_ceba_event((v_new ->> 'animal_id')::uuid, (v_new ->> 'hacienda_id')::uuid,
                                  (v_new ->> tg_argv[0])::date, tg_argv[1]);
  return new;
end
$$;

revoke all on function public.ceba_keep_event_in_stay() from public, anon, authenticated;
