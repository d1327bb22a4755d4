-- A breeding cycle follows a calving of a female that was alive on the farm that day; one the
-- page opens itself (a new open cycle, a closed one reopened, an open one given another mother)
-- is for a female alive on the farm now. Cycles a restore writes back, opened while the cow was
-- alive, are judged by the calving only. Stored cycles are left as they are.
create or replace function public.reproduction_cycles_check_mother() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_refusal text;
  v_context text;
  v_mother public.animals;
begin
  if new.deleted_at is not null
     or not (tg_op = 'INSERT' or new.mother_animal_id is distinct from old.mother_animal_id
             or new.calving_date is distinct from old.calving_date
             or (new.closed_at is null and old.closed_at is not null)) then
    return new;
  end if;
  select * into v_mother from public.animals a where a.id = new.mother_animal_id;
  if v_mother.sex = 'macho' then
    raise exception 'Un ciclo reproductivo es de una hembra: % es macho.', v_mother.code
      using errcode = '23514';
  end if;
  v_refusal := public.herd_mother_refusal(new.mother_animal_id, new.calving_date);
  if v_refusal is not null then
    raise exception '%', v_refusal using errcode = '23514';
  end if;

  get diagnostics v_context = pg_context;
  if new.closed_at is null and strpos(v_context, E'\n') = 0 then
    if v_mother.deleted_at is not null or v_mother.hacienda_id is distinct from new.hacienda_id then
      raise exception 'La hembra % no está en esta finca.', v_mother.code using errcode = '23514';
    end if;
    if v_mother.status <> 'activo' then
      raise exception 'Sólo se abre un ciclo reproductivo para una hembra activa; % está "%".',
        v_mother.code, v_mother.status
        using errcode = '23514';
    end if;
  end if;
  return new;
end
$$;

revoke all on function public.reproduction_cycles_check_mother() from public, anon, authenticated;
