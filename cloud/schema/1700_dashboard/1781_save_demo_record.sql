-- Adds the ids an insertion of the example wrote into a farm to that farm's record (a second
-- insertion adds to it, so the rows of the first stay removable), and its end clock when given.
create or replace function public.save_demo_record(p_hacienda_id uuid, p_ids jsonb,
                                                   p_written_at timestamptz default null)
returns void
language plpgsql security invoker set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception 'No authenticated user' using errcode = '42501';
  end if;
  if p_hacienda_id is null or p_hacienda_id not in (select public.owned_hacienda_ids()) then
    raise exception 'Hacienda no encontrada' using errcode = '42501';
  end if;
  insert into public.demo_records as d (hacienda_id, ids, written_at)
  values (p_hacienda_id, public.demo_ids_union('{}'::jsonb, coalesce(p_ids, '{}'::jsonb)), p_written_at)
  on conflict (user_id, hacienda_id) do update
    set ids = public.demo_ids_union(d.ids, excluded.ids),
        written_at = coalesce(excluded.written_at, d.written_at),
        updated_at = now();
end
$$;

revoke all on function public.save_demo_record(uuid, jsonb, timestamptz) from public, anon;
grant execute on function public.save_demo_record(uuid, jsonb, timestamptz) to authenticated, service_role;
