-- Test-only: an animal whose notes read "falla forzada" refuses to leave, so a suite can make the
-- second write of an exit fail after the first went through.
create function public.ceba_refuse_marked_exit() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if new.status <> old.status and old.notes = 'falla forzada' then
    raise exception 'salida rechazada a propósito' using errcode = 'P0001';
  end if;
  return new;
end
$$;

create trigger ceba_animals_refuse_marked_exit before update on public.ceba_animals
  for each row execute function public.ceba_refuse_marked_exit();
