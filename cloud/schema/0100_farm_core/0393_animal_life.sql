-- An animal's life on record: it starts at its birth or, where the birth date is not known, at
-- its first entry into the herd, and it ends at its exit (sale, death or another leave) once the
-- animal is no longer active. Every dated event of the animal lies within it. `entered`, the
-- first entry, is given only where the birth date is not known (an entry itself is judged
-- against the birth alone); `end_phrase` names the exit as the refusals say it ("la muerte").
-- Runs as its owner: it reads one animal's own row and feed, by id, for the checks that name the
-- row being written; those checks leave an animal that is not the caller's alone.
create or replace function public.animal_life(
  p_animal public.animals,
  out born date,
  out entered date,
  out ended date,
  out end_phrase text
)
language plpgsql stable security definer set search_path = ''
as $$
begin
  born := p_animal.birth_date;
  -- The entry bounds the life only where the birth is not known; it is not looked up otherwise.
  if born is null then
    entered := (select min(public.iso_day(e.occurred_at)) from public.animal_events e
                where e.animal_id = p_animal.id and e.event_type = 'inventory_in');
  end if;
  if p_animal.status is distinct from 'activo' then
    ended := p_animal.exit_date;
  end if;
  end_phrase := case p_animal.status
                  when 'muerto' then 'la muerte'
                  when 'vendido' then 'la venta'
                  else 'la salida'
                end;
end
$$;

revoke all on function public.animal_life(public.animals) from public, anon, authenticated;
