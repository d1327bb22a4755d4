-- Keeps an animal's links sound whatever writes the row: the lot id and the lot name never
-- drift apart, and parents, merge target and farm belong to the animal's own account.
-- Parents and merge targets may be rows written later in the same statement (a calf and its
-- mother in one insert), so their ownership is checked once the statement has run, not row by
-- row before it.
create or replace function public.animals_check_links() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_lote record;
  v_name text;
  v_id_changed boolean;
  v_name_changed boolean;
begin
  if new.hacienda_id is not null
     and (tg_op = 'INSERT' or new.hacienda_id is distinct from old.hacienda_id)
     and not exists (select 1 from public.haciendas h
                     where h.id = new.hacienda_id and h.user_id = new.user_id) then
    raise exception 'La hacienda indicada no existe' using errcode = '42501';
  end if;
  if tg_op = 'INSERT' then
    v_id_changed := new.current_lote_id is not null;
    v_name_changed := not v_id_changed;
  else
    v_id_changed := new.current_lote_id is distinct from old.current_lote_id;
    v_name_changed := new.current_lote is distinct from old.current_lote;
  end if;

  if v_id_changed and new.current_lote_id is not null then
    -- The id decides: the name follows the lot.
    select l.nombre, l.user_id, l.hacienda_id into v_lote
    from public.lotes l where l.id = new.current_lote_id;
    if not found or v_lote.user_id <> new.user_id then
      raise exception 'El lote indicado no existe' using errcode = '23503';
    end if;
    if v_lote.hacienda_id is distinct from new.hacienda_id then
      raise exception 'El lote indicado pertenece a otra hacienda' using errcode = '23514';
    end if;
    new.current_lote := v_lote.nombre;
  elsif v_name_changed then
    -- Only the name was written: find the farm's lot of that name, if any.
    v_name := nullif(btrim(new.current_lote), '');
    new.current_lote := v_name;
    new.current_lote_id := null;
    if v_name is not null then
      select l.id, l.nombre into v_lote
      from public.lotes l
      where l.user_id = new.user_id
        and l.hacienda_id is not distinct from new.hacienda_id
        and lower(btrim(l.nombre)) = lower(v_name)
      order by (l.nombre = v_name) desc, l.activo desc, l.created_at
      limit 1;
      if found then
        new.current_lote_id := v_lote.id;
        new.current_lote := v_lote.nombre;
      end if;
    end if;
  elsif v_id_changed then
    -- The lot was cleared (also when the lot itself is deleted).
    new.current_lote := null;
  elsif tg_op = 'UPDATE' and new.hacienda_id is distinct from old.hacienda_id
        and new.current_lote_id is not null then
    -- A farm change leaves the old farm's lot behind.
    new.current_lote_id := null;
    new.current_lote := null;
  end if;
  return new;
end
$$;

revoke all on function public.animals_check_links() from public, anon;
