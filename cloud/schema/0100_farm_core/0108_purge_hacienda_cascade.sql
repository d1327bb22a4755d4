create or replace function public.purge_hacienda_cascade(p_hacienda_id uuid) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_farm public.haciendas := public.hacienda_of_caller(p_hacienda_id);
  v_counts jsonb;
begin
  if v_farm.deleted_at is null then
    raise exception 'Sólo se borran definitivamente las haciendas de la papelera'
      using errcode = '23514';
  end if;
  v_counts := public.hacienda_row_counts(p_hacienda_id, v_farm.deleted_at);
  perform public.delete_hacienda_rows(p_hacienda_id);
  return jsonb_build_object('success', true, 'hacienda_id', p_hacienda_id, 'rows', v_counts);
end
$$;

revoke all on function public.purge_hacienda_cascade(uuid) from public, anon;
grant execute on function public.purge_hacienda_cascade(uuid) to authenticated, service_role;
