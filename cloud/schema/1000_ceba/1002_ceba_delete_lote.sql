-- Takes a lot's name off the caller's animals of its farm and deletes the lot, together.
create or replace function public.ceba_delete_lote(p_lote_id uuid) returns void
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_lote public.ceba_lotes;
begin
  if v_uid is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  select * into v_lote from public.ceba_lotes l
  where l.id = p_lote_id and l.user_id = v_uid and l.deleted_at is null
  for update;
  if not found then
    raise exception 'Lote no encontrado' using errcode = '42501';
  end if;
  update public.ceba_animals a
  set current_lote = null
  where a.user_id = v_uid and a.hacienda_id = v_lote.hacienda_id and a.current_lote = v_lote.name;
  delete from public.ceba_lotes l where l.id = v_lote.id;
end
$$;

revoke all on function public.ceba_delete_lote(uuid) from public, anon;
grant execute on function public.ceba_delete_lote(uuid) to authenticated, service_role;
