-- Milk sales, the milk buyers and each buyer's price rules (tranches).

create table public.sales (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  fecha_inicio date,
  fecha_cierre date,
  litros integer not null default 0,
  tipo text not null default 'Vaca',
  precio_cop numeric not null default 0,
  precio_usd numeric not null default 0,
  tasa_bcv numeric,
  tasa_p2p numeric,
  tasa_cop numeric,
  created_by_profile_id uuid,
  deleted_at timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  -- NaN and infinities would poison every total the screens add up.
  constraint sales_numbers_check check (
    precio_cop not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric)
    and precio_usd not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric)
    and (tasa_bcv is null or tasa_bcv not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric))
    and (tasa_p2p is null or tasa_p2p not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric))
    and (tasa_cop is null or tasa_cop not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric))
  )
);

-- The screens load the newest closing dates first.
create index sales_farm_cierre_idx on public.sales (user_id, hacienda_id, fecha_cierre desc);

call public.declare_farm_table('public.sales');

create table public.buyers (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  name text not null,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint buyers_name_check check (btrim(name) <> '')
);

-- A farm has one buyer of each name; buyers of no farm likewise among themselves.
create unique index buyers_farm_name_key
  on public.buyers (user_id, coalesce(hacienda_id, '00000000-0000-0000-0000-000000000000'::uuid), name);

call public.declare_farm_table('public.buyers');

-- Tranches are read through their buyer; the identity key keeps them in the order they were saved.
create table public.buyer_pricing (
  id bigint generated always as identity primary key,
  buyer_id text not null references public.buyers (id) on delete cascade,
  milk_type text not null,
  tipo text not null,
  precio numeric not null default 0,
  porcentaje numeric not null default 0,
  constraint buyer_pricing_numbers_check check (
    precio not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric)
    and porcentaje not in ('NaN'::numeric, 'Infinity'::numeric, '-Infinity'::numeric)
  )
);

create index buyer_pricing_buyer_idx on public.buyer_pricing (buyer_id, id);

alter table public.buyer_pricing enable row level security;

-- A tranche belongs to whoever owns its buyer; the buyer's own rule says who that is.
create policy buyer_pricing_select on public.buyer_pricing for select to authenticated
  using (exists (select 1 from public.buyers b where b.id = buyer_id));
create policy buyer_pricing_insert on public.buyer_pricing for insert to authenticated
  with check (exists (select 1 from public.buyers b where b.id = buyer_id));
create policy buyer_pricing_update on public.buyer_pricing for update to authenticated
  using (exists (select 1 from public.buyers b where b.id = buyer_id))
  with check (exists (select 1 from public.buyers b where b.id = buyer_id));
create policy buyer_pricing_delete on public.buyer_pricing for delete to authenticated
  using (exists (select 1 from public.buyers b where b.id = buyer_id));

revoke all on public.buyer_pricing from anon;
grant select, insert, update, delete on public.buyer_pricing to authenticated;
grant all on public.buyer_pricing to service_role;

-- Stores a whole buyer map in one transaction: creates the buyers it names that the farm lacks
-- and rewrites the tranches of every buyer it names, in the order given. Buyers it does not name
-- keep theirs. p_buyers is a JSON array of {name, vaca: [tranche], bufala: [tranche]}, tranche
-- {tipo, precio, porcentaje}. Fails as a whole, so a failed save keeps the stored rules.
create function public.save_buyers_with_pricing(p_hacienda_id uuid, p_buyers jsonb)
returns void
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_buyer jsonb;
  v_name text;
  v_id text;
  v_kind text;
  v_tranche jsonb;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_hacienda_id is not null
     and p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
  if p_buyers is null or jsonb_typeof(p_buyers) <> 'array' then
    raise exception 'La lista de compradores no es válida' using errcode = '22023';
  end if;

  for v_buyer in select value from jsonb_array_elements(p_buyers) loop
    v_name := btrim(coalesce(v_buyer ->> 'name', ''));
    if v_name = '' then
      raise exception 'El nombre del comprador es obligatorio' using errcode = '22023';
    end if;

    select b.id into v_id from public.buyers b
    where b.user_id = v_uid and b.hacienda_id is not distinct from p_hacienda_id and b.name = v_name;
    if v_id is null then
      insert into public.buyers (user_id, hacienda_id, name)
      values (v_uid, p_hacienda_id, v_name)
      returning id into v_id;
    end if;

    delete from public.buyer_pricing p where p.buyer_id = v_id;

    foreach v_kind in array array['vaca', 'bufala'] loop
      if jsonb_typeof(v_buyer -> v_kind) = 'array' then
        for v_tranche in select value from jsonb_array_elements(v_buyer -> v_kind) loop
          insert into public.buyer_pricing (buyer_id, milk_type, tipo, precio, porcentaje)
          values (v_id, v_kind, coalesce(v_tranche ->> 'tipo', 'USD Tasa BCV'),
                  coalesce((v_tranche ->> 'precio')::numeric, 0),
                  coalesce((v_tranche ->> 'porcentaje')::numeric, 0));
        end loop;
      end if;
    end loop;
  end loop;
end
$$;

revoke all on function public.save_buyers_with_pricing(uuid, jsonb) from public, anon;
grant execute on function public.save_buyers_with_pricing(uuid, jsonb) to authenticated, service_role;
