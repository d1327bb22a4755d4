-- A backup restores the whole farm, and the same file imported again adds nothing.
--
-- One routine restores every list of the file (`backup_restore_lists`, which a job's staged
-- apply shares), driven by `backup_lists`: the file's rows are staged, each one's id is decided,
-- references are made to follow the ids, and each table is written in one statement. Everything
-- happens in the caller's one request, so a file is restored whole or, when it cannot be read,
-- not at all.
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

  return public.backup_restore_lists(v_farm, v_over, backup_payload);
end
$$;

revoke all on function public.import_backup_bundle(jsonb, boolean) from public, anon;
grant execute on function public.import_backup_bundle(jsonb, boolean) to authenticated, service_role;
