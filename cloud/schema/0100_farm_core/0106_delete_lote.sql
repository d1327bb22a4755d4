-- Deletes a lot and clears it from its animals, both or neither.
create or replace function public.delete_lote(p_lote_id uuid) returns integer
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_cleared integer;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  perform 1 from public.lotes where id = p_lote_id and user_id = v_uid for update;
  if not found then
    raise exception 'El lote no existe' using errcode = 'P0002';
  end if;
  update public.animals
  set current_lote_id = null, current_lote = null, updated_at = now()
  where current_lote_id = p_lote_id and user_id = v_uid;
  get diagnostics v_cleared = row_count;
  delete from public.lotes where id = p_lote_id and user_id = v_uid;
  return v_cleared;
end
$$;

revoke all on function public.delete_lote(uuid) from public, anon;
grant execute on function public.delete_lote(uuid) to authenticated, service_role;
