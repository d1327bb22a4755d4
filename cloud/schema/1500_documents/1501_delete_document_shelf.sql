-- Deletes a shelf and the documents on it together, as its confirmation tells the user, and
-- gives back the paths of their files so the page can remove them from the bucket. Another
-- account's or farm's shelf is answered as an unknown one: nothing is deleted.
create or replace function public.delete_document_shelf(p_shelf_id text, p_hacienda_id uuid)
returns text[]
language plpgsql security invoker set search_path = ''
as $$
declare
  v_uid constant uuid := auth.uid();
  v_paths text[];
begin
  if not exists (select 1 from public.document_shelves s
                 where s.id = p_shelf_id and s.user_id = v_uid
                   and (p_hacienda_id is null or s.hacienda_id = p_hacienda_id)) then
    return array[]::text[];
  end if;
  with gone as (
    delete from public.documents d
    where d.shelf_id = p_shelf_id and d.user_id = v_uid
      and (p_hacienda_id is null or d.hacienda_id = p_hacienda_id)
    returning d.file_path
  )
  select coalesce(array_agg(file_path) filter (where file_path is not null and file_path <> ''),
                  array[]::text[])
    into v_paths from gone;
  delete from public.document_shelves s
  where s.id = p_shelf_id and s.user_id = v_uid
    and (p_hacienda_id is null or s.hacienda_id = p_hacienda_id);
  return v_paths;
end
$$;

revoke all on function public.delete_document_shelf(text, uuid) from public, anon;
grant execute on function public.delete_document_shelf(text, uuid) to authenticated, service_role;
