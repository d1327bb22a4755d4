-- Test-only: a weighing of 666 kg and an animal whose notes read "rechazar" are refused, so a
-- browser flow can watch a mass weighing or a bulk entry being turned down.
create function public.ceba_refuse_marked_weighing() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if new.weight = 666 then
    raise exception 'pesaje rechazado a propósito' using errcode = 'P0001';
  end if;
  return new;
end
$$;

create function public.ceba_refuse_marked_animal() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if new.notes = 'rechazar' then
    raise exception 'animal rechazado a propósito' using errcode = 'P0001';
  end if;
  return new;
end
$$;

create trigger ceba_weighings_refuse_marked before insert on public.ceba_weighings
  for each row execute function public.ceba_refuse_marked_weighing();
create trigger ceba_animals_refuse_marked before insert on public.ceba_animals
  for each row execute function public.ceba_refuse_marked_animal();
