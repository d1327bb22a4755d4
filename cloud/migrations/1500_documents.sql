-- The farm's archive: shelves of the bookshelf and the documents on them, each with at most one
-- file in the private bucket `documents`.

create table public.document_shelves (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  label text not null default '',
  description text,
  color text,
  icon text,
  "order" integer not null default 0,
  created_at timestamptz not null default now()
);

create index document_shelves_farm_idx on public.document_shelves (user_id, hacienda_id, "order");

call public.apply_farm_row_rule('public.document_shelves');

revoke all on public.document_shelves from anon;
grant select, insert, update, delete on public.document_shelves to authenticated;
grant all on public.document_shelves to service_role;

-- `expiry_date` stays text: older rows hold dd/mm/yyyy values that must stay readable.
-- A document made together with its file arrives with its id and no creation time, so the
-- column's default gives it.
create table public.documents (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  title text not null default '',
  description text,
  shelf_id text,
  type text not null default 'fixed',
  expiry_date text,
  alarm_days jsonb,
  spine_color text,
  spine_icon text,
  file_path text,
  file_name text,
  file_type text,
  file_size bigint,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create index documents_farm_created_idx on public.documents (user_id, hacienda_id, created_at desc);
create index documents_shelf_idx on public.documents (shelf_id) where shelf_id is not null;

call public.apply_farm_row_rule('public.documents');

revoke all on public.documents from anon;
grant select, insert, update, delete on public.documents to authenticated;
grant all on public.documents to service_role;

-- The bucket is private and each account keeps its files in its own folder: the first segment
-- of an object's name is the caller's id. One file may be at most 10 MB.
create policy objects_documents_own_folder on storage.objects as restrictive
  for all to authenticated
  using (bucket_id <> 'documents' or split_part(name, '/', 1) = (select auth.uid())::text)
  with check (bucket_id <> 'documents' or split_part(name, '/', 1) = (select auth.uid())::text);

create trigger objects_documents_size before insert or update on storage.objects
  for each row execute function storage.check_documents_object_size();
