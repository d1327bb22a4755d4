-- Clear words for what the page lets through only by mistake.
create or replace function public.profile_check_fields(p_display_name text, p_avatar_color text,
                                            p_auto_lock_seconds integer)
returns void
language plpgsql immutable set search_path = ''
as $$
begin
  if char_length(btrim(coalesce(p_display_name, ''))) not between 1 and 40 then
    raise exception 'El nombre del perfil debe tener entre 1 y 40 caracteres.' using errcode = '22023';
  end if;
  if p_avatar_color is not null and p_avatar_color !~ '^#[0-9A-Fa-f]{6}$' then
    raise exception 'El color del perfil no es válido.' using errcode = '22023';
  end if;
  if p_auto_lock_seconds is not null and p_auto_lock_seconds not between 30 and 3600 then
    raise exception 'El bloqueo automático debe estar entre 30 y 3600 segundos.' using errcode = '22023';
  end if;
end
$$;

revoke all on function public.profile_check_fields(text, text, integer) from public, anon, authenticated;
