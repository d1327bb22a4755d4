-- A backup restores the whole farm, and the same file imported again adds nothing.
--
-- One routine restores every list of the file, driven by `backup_lists`: the file's rows are
-- staged, each one's id is decided, references are made to follow the ids, and each table is
-- written in one statement. Everything happens in the caller's one request, so a file is restored
-- whole or, when it cannot be read, not at all.
--
-- Ids: a row whose id is the caller's row of the receiving farm is that row (skipped, or rewritten
-- on request). Any other row is first looked for among the farm's rows on all its carried columns
-- (so a file without ids, or a file of another farm, imported twice adds nothing); when it is not
-- there it keeps its id if no row anywhere holds it, else it gets a fresh one and the file's
-- references to it follow. Ids in a file never reach another account's rows.
--
-- Rows the database refuses by its own rules (newer checks than the file, a row pointing at
-- something neither in the file nor the caller's) are left out and counted as refused with the
-- reason; the rest of the file is written. A value that cannot be read as its column's type means
-- a damaged file: nothing is written.

-- Restores every list of the file through one routine and answers, per list, how many
-- rows were added, skipped and refused, beside the former counts of added rows per group. A
-- payload that is not a backup of this system is refused and nothing is written.
create or replace function public.import_backup_bundle(backup_payload jsonb, overwrite_existing boolean default false)
returns jsonb
language plpgsql security invoker set search_path = ''
-- A large farm's restore (tens of thousands of animals, hundreds of thousands of rows) is one
-- call, written all or nothing, and takes longer than signed-in users' statements may: this
-- function alone runs under a longer limit, which the gateway, as the hosted service does,
-- applies to its calls. The value carries its unit.
set statement_timeout = '600s'
as $$
declare
  v_over constant boolean := coalesce(overwrite_existing, false);
  v_farm uuid;
  v_lists jsonb := '{}'::jsonb;
  v_counts jsonb := '{}'::jsonb;
  v_one jsonb;
  l record;
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if backup_payload is null or jsonb_typeof(backup_payload) <> 'object' then
    raise exception 'El respaldo no es un objeto JSON' using errcode = '22023';
  end if;
  if backup_payload ? 'schema' and backup_payload ->> 'schema' is distinct from 'normalized-v2' then
    raise exception 'El archivo es de un formato de respaldo que esta versión no conoce («%»). Elige un respaldo descargado con «Descargar Backup».',
      backup_payload ->> 'schema' using errcode = '22023';
  end if;
  if not exists (select 1 from jsonb_object_keys(backup_payload) k where public.backup_known_list(k)) then
    raise exception 'El archivo no es un respaldo de Corralix: no tiene ninguna de sus listas. Elige un archivo descargado con «Descargar Backup» o un respaldo de Corralix Local.'
      using errcode = '22023';
  end if;
  for l in select b.list from public.backup_lists() b where b.parent_list is null loop
    perform public.backup_group(backup_payload, l.list);
  end loop;
  v_farm := public.backup_target_farm();
  if v_farm is null then
    raise exception 'No tienes una hacienda donde importar el respaldo. Crea una hacienda y vuelve a intentar.'
      using errcode = 'P0001';
  end if;

  create temporary table if not exists backup_stage (
    list text not null, tbl text not null, ord bigint not null, pos_text text not null,
    old_id text not null, rec jsonb not null, state text, new_id text, digest text,
    foreign_id boolean not null default false, made_id text, reason text,
    primary key (list, ord)
  ) on commit drop;
  -- Tables are joined to the stage by the ids rows took; the planner knows nothing of this
  -- table's size, and without the index a large list joined to it is scanned once per row.
  create index if not exists backup_stage_new_id on pg_temp.backup_stage (list, new_id);
  create temporary table if not exists backup_before (tbl text not null, id text not null) on commit drop;
  delete from pg_temp.backup_stage;
  delete from pg_temp.backup_before;
  perform public.backup_begin();
  insert into pg_temp.backup_before
  select 'weaning_events', w.id::text from public.weaning_events w where w.hacienda_id = v_farm;

  for l in select b.pos, b.list, b.tbl from public.backup_lists() b order by b.pos loop
    perform public.backup_stage_list(backup_payload, l.pos, v_farm);
    if has_table_privilege('authenticated', 'public.' || l.tbl, 'INSERT') then
      v_one := public.backup_write_list(l.pos, v_farm, v_over);
    else
      v_one := public.backup_write_list_as_owner(l.pos, v_farm, v_over);
    end if;
    v_lists := v_lists || jsonb_build_object(l.list, v_one);
  end loop;
  perform public.backup_link_later(v_farm);

  -- The former reply: rows written per group, as pages before this one read it.
  select jsonb_object_agg(k, coalesce((v_lists -> k ->> 'added')::integer, 0)
                             + coalesce((v_lists -> k ->> 'replaced')::integer, 0))
  into v_counts
  from unnest(array['sales', 'treatments', 'movements', 'births', 'personnel', 'payroll', 'buyers',
                    'activities', 'ceba_lotes', 'ceba_animals', 'ceba_weighings', 'ceba_sales',
                    'active_treatments']) k;
  return v_counts || jsonb_build_object('hacienda_id', v_farm::text, 'lists', v_lists);
end
$$;

revoke all on function public.import_backup_bundle(jsonb, boolean) from public, anon;
grant execute on function public.import_backup_bundle(jsonb, boolean) to authenticated, service_role;
