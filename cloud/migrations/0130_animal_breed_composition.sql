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

create trigger animal_breed_composition_follow_animal
  before insert or update of animal_id on public.animal_breed_composition
  for each row execute function public.animal_breed_composition_follow_animal();

create trigger animals_move_breed_composition
  after update of hacienda_id on public.animals
  for each row when (new.hacienda_id is distinct from old.hacienda_id)
  execute function public.animals_move_breed_composition();
