-- The trigger that keeps a table's events of an animal within the animal's life and not after
-- its farm's today (public.check_event_in_life), for every writer. Its arguments name the row's
-- animal column (empty for an event of no one animal, judged against today alone), its date
-- column and the event's phrase ("el pesaje"); a fourth, when not empty, names a column holding
-- the event's type, whose own phrase (public.animal_event_phrase) then wins, whose entries and
-- births are judged as the events that make the life and whose lactation starts as reported
-- ('previo', as the lactations' own); a fifth gives the kind of every event of
-- the table ('previo': what a farmer reports of an animal's past as it arrives). A date kept as
-- text is read as an ISO day; a text that is none is not judged. An update is judged only when
-- the animal, the date or the type changes, so an older row that breaks the rule can still be
-- edited otherwise, marked deleted with its farm and restored.
create or replace function public.keep_event_in_life() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_new jsonb := to_jsonb(new);
  v_old jsonb;
  v_type_column text := case when tg_nargs >= 4 then nullif(tg_argv[3], '') end;
  v_type text;
begin
  if tg_op = 'UPDATE' then
    v_old := to_jsonb(old);
    if v_new -> tg_argv[0] is not distinct from v_old -> tg_argv[0]
       and v_new -> tg_argv[1] is not distinct from v_old -> tg_argv[1]
       and (v_type_column is null
            or v_new -> v_type_column is not distinct from v_old -> v_type_column) then
      return new;
    end if;
  end if;
  if v_type_column is not null then
    v_type := v_new ->> v_type_column;
  end if;
  perform public.check_event_in_life(
    (v_new ->> nullif(tg_argv[0], ''))::uuid,
    (v_new ->> 'hacienda_id')::uuid,
    public.iso_day(left(v_new ->> tg_argv[1], 10)),
    coalesce(public.animal_event_phrase(v_type), tg_argv[2]),
    case v_type when 'inventory_in' then 'entrada' when 'birth' then 'nacimiento'
                when 'lactation_start' then 'previo'
                else case when tg_nargs >= 5 then nullif(tg_argv[4], '') end end);
  return new;
end
$$;

revoke all on function public.keep_event_in_life() from public, anon, authenticated;
