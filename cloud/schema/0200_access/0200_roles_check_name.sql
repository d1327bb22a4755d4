-- Names are checked here, so the page shows a clear reason rather than a constraint name.
create or replace function public.roles_check_name() returns trigger
language plpgsql set search_path = ''
as $$
begin
  new.name := btrim(coalesce(new.name, ''), E' \t\r\n');
  if new.name = '' then
    raise exception 'El nombre del rol no puede estar vacío.' using errcode = '23514';
  end if;
  if char_length(new.name) > 60 then
    raise exception 'El nombre del rol no puede superar 60 caracteres.' using errcode = '23514';
  end if;
  if not new.is_system and new.name = 'Owner' then
    raise exception 'El nombre "Owner" está reservado para el dueño de la cuenta.' using errcode = '23505';
  end if;
  if exists (
    select 1 from public.roles r
    where r.account_id = new.account_id and lower(r.name) = lower(new.name) and r.id <> new.id
  ) then
    raise exception 'Ya existe un rol llamado "%". Usa otro nombre.', new.name using errcode = '23505';
  end if;
  return new;
end
$$;
