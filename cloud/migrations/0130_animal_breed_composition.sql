-- An animal's exact breed shares, and the one function that replaces them.
create table public.animal_breed_composition (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  animal_id uuid not null references public.animals (id) on delete cascade,
  breed_name text not null,
  percentage numeric not null,
  source text not null default 'manual',
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint animal_breed_composition_breed_name_check
    check (btrim(breed_name) <> '' and char_length(breed_name) <= 200),
  constraint animal_breed_composition_percentage_check check (percentage > 0 and percentage <= 100),
  constraint animal_breed_composition_source_check check (char_length(source) between 1 and 40)
);

create index animal_breed_composition_animal_idx
  on public.animal_breed_composition (animal_id, percentage desc);

call public.apply_farm_row_rule('public.animal_breed_composition');

-- Shares belong to one of the caller's own animals.
create policy animal_breed_composition_insert_animal on public.animal_breed_composition
  as restrictive for insert to authenticated
  with check (exists (select 1 from public.animals a
                      where a.id = animal_id and a.user_id = (select auth.uid())));
create policy animal_breed_composition_update_animal on public.animal_breed_composition
  as restrictive for update to authenticated
  with check (exists (select 1 from public.animals a
                      where a.id = animal_id and a.user_id = (select auth.uid())));

revoke all on public.animal_breed_composition from anon;
grant select, insert, update, delete on public.animal_breed_composition to authenticated;
grant all on public.animal_breed_composition to service_role;

-- A share lives in its animal's farm, whatever the writer sent, so the farm's trash and the
-- row rule treat it as part of the animal.
create function public.animal_breed_composition_follow_animal() returns trigger
language plpgsql security invoker set search_path = ''
as $$
begin
  select a.hacienda_id into new.hacienda_id from public.animals a where a.id = new.animal_id;
  new.updated_at := now();
  return new;
end
$$;

create trigger animal_breed_composition_follow_animal
  before insert or update of animal_id on public.animal_breed_composition
  for each row execute function public.animal_breed_composition_follow_animal();

-- An animal moved to another farm takes its shares along.
create function public.animals_move_breed_composition() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  update public.animal_breed_composition
  set hacienda_id = new.hacienda_id, updated_at = now()
  where animal_id = new.id;
  return null;
end
$$;

create trigger animals_move_breed_composition
  after update of hacienda_id on public.animals
  for each row when (new.hacienda_id is distinct from old.hacienda_id)
  execute function public.animals_move_breed_composition();

-- Replaces the caller's animal's shares with p_rows, a list of {breed_name, percentage}: the
-- shares must each be above 0 and add up to 100 (within 0.001). The old rows are removed and
-- the new ones written in this one call, so any refusal, also one raised by a row half-way
-- through, keeps the previous composition. Returns the number of shares written.
create function public.replace_breed_composition(p_animal_id uuid, p_rows jsonb) returns integer
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_row jsonb;
  v_name text;
  v_sum numeric := 0;
  v_count integer := 0;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  perform 1 from public.animals
  where id = p_animal_id and user_id = v_uid and deleted_at is null
  for update;
  if not found then
    raise exception 'Animal no encontrado' using errcode = '42501';
  end if;
  if p_rows is null or jsonb_typeof(p_rows) <> 'array' then
    raise exception 'La composición racial debe ser una lista de razas' using errcode = '22023';
  end if;
  for v_row in select value from jsonb_array_elements(p_rows) loop
    if jsonb_typeof(v_row) <> 'object' or jsonb_typeof(v_row -> 'percentage') <> 'number'
       or jsonb_typeof(v_row -> 'breed_name') <> 'string' then
      raise exception 'Cada raza necesita un nombre y un porcentaje numérico'
        using errcode = '22023';
    end if;
    if (v_row ->> 'percentage')::numeric <= 0 then
      raise exception 'Todos los porcentajes deben ser mayores a 0' using errcode = '22023';
    end if;
    v_sum := v_sum + (v_row ->> 'percentage')::numeric;
  end loop;
  if abs(v_sum - 100) > 0.001 then
    raise exception 'La suma de porcentajes debe ser 100%%. Actual: %',
      to_char(v_sum, 'FM999999999990.0000') || '%' using errcode = '22023';
  end if;

  delete from public.animal_breed_composition where animal_id = p_animal_id;
  for v_row in select value from jsonb_array_elements(p_rows) loop
    v_name := btrim(v_row ->> 'breed_name');
    if v_name = '' then
      raise exception 'Cada raza necesita un nombre' using errcode = '22023';
    end if;
    if char_length(v_name) > 200 then
      raise exception 'El nombre de la raza admite hasta 200 caracteres' using errcode = '22023';
    end if;
    insert into public.animal_breed_composition (user_id, animal_id, breed_name, percentage, source)
    values (v_uid, p_animal_id, v_name, (v_row ->> 'percentage')::numeric, 'manual');
    v_count := v_count + 1;
  end loop;
  return v_count;
end
$$;

revoke all on function public.animal_breed_composition_follow_animal() from public, anon, authenticated;
revoke all on function public.animals_move_breed_composition() from public, anon, authenticated;
revoke all on function public.replace_breed_composition(uuid, jsonb) from public, anon;
grant execute on function public.replace_breed_composition(uuid, jsonb) to authenticated, service_role;
