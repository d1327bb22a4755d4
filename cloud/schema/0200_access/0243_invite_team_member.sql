-- Writes the "invited" member row and its farms. Answers the member id and whether the address
-- already has a user (who gets a notice instead of an invitation).
-- The farms are checked against those the inviter may grant, not all the account's.
-- A farm of the account the inviter does not reach gets the same answer as a farm of another
-- account, so farms cannot be probed.
create or replace function public.invite_team_member(p_email text, p_role_id uuid,
                                                     p_hacienda_ids uuid[],
                                                     p_display_name text)
returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_account uuid := public.team_invite_account();
  v_email text := lower(btrim(coalesce(p_email, '')));
  v_name text := nullif(btrim(coalesce(p_display_name, '')), '');
  v_farms uuid[] := array(select distinct x from unnest(coalesce(p_hacienda_ids, '{}')) x
                          where x is not null);
  v_member uuid;
begin
  if char_length(v_email) > 254
     or v_email !~ '^[^@\s"<>,;:\\()\[\]]+@[^@\s"<>,;:\\()\[\]]+\.[^@\s"<>,;:\\()\[\]]+$' then
    raise exception 'El correo electrónico no es válido.' using errcode = '22023';
  end if;
  if v_name is not null and char_length(v_name) > 100 then
    raise exception 'El nombre admite hasta 100 caracteres.' using errcode = '22023';
  end if;
  if not exists (select 1 from public.roles r
                 where r.id = p_role_id and r.account_id = v_account
                   and not (r.name = 'Owner' and r.is_system)) then
    raise exception 'Elige un rol de la cuenta (no Owner).' using errcode = '22023';
  end if;
  if cardinality(v_farms) = 0 then
    raise exception 'Elige al menos una finca.' using errcode = '22023';
  end if;
  if exists (select 1 from unnest(v_farms) x
             where x not in (select public.access_grantable_hacienda_ids(v_account))) then
    raise exception 'Alguna finca elegida no pertenece a la cuenta o no tienes acceso a ella.'
      using errcode = '22023';
  end if;
  -- One invitation at a time per address and account.
  perform pg_advisory_xact_lock(hashtextextended('invite:' || v_account::text || ':' || v_email, 0));
  if exists (select 1 from public.accounts a join auth.users u on u.id = a.owner_user_id
             where a.id = v_account and lower(u.email) = v_email)
     or exists (select 1 from public.account_members m
                left join auth.users u on u.id = m.user_id
                where m.account_id = v_account
                  and (lower(m.invited_email) = v_email or lower(u.email) = v_email)) then
    raise exception 'Esa dirección ya pertenece al equipo.' using errcode = '23505';
  end if;
  insert into public.account_members (account_id, role_id, status, display_name, invited_email)
  values (v_account, p_role_id, 'invited', v_name, v_email)
  returning id into v_member;
  insert into public.member_hacienda_access (member_id, hacienda_id)
  select v_member, x from unnest(v_farms) x;
  return jsonb_build_object(
    'member_id', v_member,
    'existing_user', exists (select 1 from auth.users u where lower(u.email) = v_email));
end
$$;

revoke all on function public.invite_team_member(text, uuid, uuid[], text) from public, anon, authenticated;
grant execute on function public.invite_team_member(text, uuid, uuid[], text) to service_role;
