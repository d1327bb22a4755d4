-- 18 characters of an alphabet without 0, O, 1 and I (32 signs, 5 random bits each: 90 bits).
create or replace function public.pairing_new_code() returns text
language sql volatile set search_path = ''
as $$
  select string_agg(substr('23456789ABCDEFGHJKLMNPQRSTUVWXYZ', get_byte(r.b, i) % 32 + 1, 1), ''
                    order by i)
  from (select extensions.gen_random_bytes(18) as b) r, generate_series(0, 17) as i
$$;

revoke all on function public.pairing_new_code() from public, anon, authenticated;
