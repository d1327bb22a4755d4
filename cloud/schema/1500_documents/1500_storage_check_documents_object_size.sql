create or replace function storage.check_documents_object_size() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if new.bucket_id = 'documents' and new.size > 10 * 1024 * 1024 then
    raise exception 'El archivo supera el tamaño máximo de 10 MB' using errcode = '42501';
  end if;
  return new;
end
$$;

revoke all on function storage.check_documents_object_size() from public, anon, authenticated;
