-- A row keeps its owner and creation time; every change moves its update time.
create or replace function public.keep_row_owner() returns trigger
language plpgsql set search_path = ''
as $$
begin
  new.user_id := old.user_id;
  new.created_at := old.created_at;
  new.updated_at := now();
  return new;
end
$$;

revoke all on function public.keep_row_owner() from public, anon, authenticated;
