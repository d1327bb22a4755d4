create or replace function public.backup_begin() returns void
language plpgsql security invoker set search_path = ''
as $$
begin
  create temporary table if not exists backup_ids (
    tbl text not null,
    old_id text not null,
    new_id text not null,
    primary key (tbl, old_id)
  ) on commit drop;
  delete from pg_temp.backup_ids;
end
$$;

revoke all on function public.backup_begin() from public, anon;
grant execute on function public.backup_begin() to authenticated, service_role;
