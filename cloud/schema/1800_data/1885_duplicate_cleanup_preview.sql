-- The duplicate clean-up, in two steps the user sees. Two rows of a table are copies when every
-- column but the id, the timestamps and the profile stamp is equal: a cattle entry and a buffalo
-- entry of the same date, lot and count differ in kind and are never taken for each other. Of
-- each group of copies the earliest row stays.
--   duplicate_cleanup_preview: per table, the ids that would go, for the user to confirm.
--   cleanup_duplicates: given those ids back, deletes exactly them, in one transaction; when the
--   farm's copies are no longer exactly those (a row came or went since the preview) it refuses
--   and deletes nothing, so nothing the user has not seen counted is ever removed.
-- An employee that has payments or loans of their own is not a mere copy: those rows name it by
-- id (without a reference), so it stays, and so do its payments.
-- Both run with the caller's row rules; births, which the page may only read, go through their
-- own checked delete (cleanup_delete_births).

create or replace function public.duplicate_cleanup_preview(p_hacienda_id uuid) returns jsonb
language plpgsql stable set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_table text;
  v_extra text;
  v_initial integer;
  v_ids text[];
  v_out jsonb := '[]'::jsonb;
begin
  if v_uid is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  if p_hacienda_id is null or p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'No tienes acceso a esa hacienda.'
      using errcode = '42501';
  end if;

  foreach v_table in array array['sales', 'treatments', 'births', 'inventory_movements',
                                 'personnel', 'payroll_payments'] loop
    v_extra := case when v_table = 'personnel' then
      'and not exists (select 1 from public.payroll_payments pp
                       where pp.user_id = $1 and pp.personnel_id = c.id)
       and not exists (select 1 from public.loans l where l.user_id = $1 and l.personnel_id = c.id)'
      else '' end;
    execute format(
      'select (select count(*) from public.%1$I t where t.user_id = $1 and t.hacienda_id = $2)::integer,
              coalesce(array_agg(c.id::text order by c.created_at, c.id), ''{}''::text[])
       from (select t.id, t.created_at,
                    row_number() over (
                      partition by to_jsonb(t) - ''{id,created_at,updated_at,created_by_profile_id}''::text[]
                      order by t.created_at, t.id) as n
             from public.%1$I t
             where t.user_id = $1 and t.hacienda_id = $2) c
       where c.n > 1 %2$s', v_table, v_extra)
      into v_initial, v_ids
      using v_uid, p_hacienda_id;
    v_out := v_out || jsonb_build_array(jsonb_build_object(
      'table', v_table,
      'initial', v_initial,
      'removed', cardinality(v_ids),
      'remaining', v_initial - cardinality(v_ids),
      'ids', to_jsonb(v_ids)));
  end loop;
  return v_out;
end
$$;

revoke all on function public.duplicate_cleanup_preview(uuid) from public, anon;
grant execute on function public.duplicate_cleanup_preview(uuid) to authenticated, service_role;
