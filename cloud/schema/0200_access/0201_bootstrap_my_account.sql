-- Creates the caller's account with its system roles and the owner's member row.
-- Calling it again answers the account already made.
create or replace function public.bootstrap_my_account() returns uuid
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := auth.uid();
  v_account uuid;
  v_owner_role uuid;
  v_role uuid;
  v_spec record;
begin
  if v_uid is null then
    raise exception 'No hay una sesión iniciada.' using errcode = '42501';
  end if;
  if public.access_is_device_session() then
    raise exception 'Un dispositivo vinculado no puede crear la cuenta.' using errcode = '42501';
  end if;
  perform pg_advisory_xact_lock(hashtextextended('accounts:' || v_uid::text, 0));
  select id into v_account from public.accounts where owner_user_id = v_uid;
  if v_account is not null then
    return v_account;
  end if;
  insert into public.accounts (owner_user_id) values (v_uid) returning id into v_account;
  for v_spec in
    select * from (values
      ('Owner', 'Dueño de la cuenta, con acceso total', '#6366f1', '%'),
      ('Administrador', 'Gestiona la finca, el equipo y los datos', '#3b82f6', '%'),
      ('Capataz', 'Registra el trabajo diario de la finca', '#f97316', 'field'),
      ('Veterinario', 'Sanidad y reproducción del rebaño', '#22c55e', 'vet'),
      ('Consultor', 'Solo consulta', '#6b7280', 'read')
    ) as s (name, description, color, kind)
  loop
    insert into public.roles (account_id, name, description, color, is_system)
    values (v_account, v_spec.name, v_spec.description, v_spec.color, true)
    returning id into v_role;
    if v_spec.name = 'Owner' then
      v_owner_role := v_role;
    end if;
    insert into public.role_permissions (role_id, permission_id)
    select v_role, p.id from public.permissions p
    where case v_spec.kind
      when '%' then true
      when 'field' then p.module not in ('settings', 'data', 'personnel', 'sales')
                        and p.action in ('read', 'write')
      when 'vet' then (p.module in ('health', 'reproduction') and p.action in ('read', 'write', 'export'))
                      or (p.module in ('inventory', 'genealogy', 'weaning', 'milk_weighing', 'ceba',
                                       'tracer', 'situation') and p.action = 'read')
      else p.action = 'read' and p.module not in ('settings', 'transfer')
    end;
  end loop;
  insert into public.account_members (account_id, user_id, role_id, status, invited_email)
  values (v_account, v_uid, v_owner_role, 'active', auth.email());
  return v_account;
end
$$;

revoke all on function public.bootstrap_my_account() from public, anon;
grant execute on function public.bootstrap_my_account() to authenticated, service_role;
