import { supabase } from '@/core/supabase';
import type { MyMembership, Permission, Role } from './permissionTypes';

function raise(error: unknown): never {
  throw error;
}

export async function getMyPermissions(): Promise<Permission[]> {
  const { data, error } = await supabase.rpc('get_my_permissions');
  if (error) raise(error);
  return (data as Permission[] | null) ?? [];
}

export async function getMyMembership(): Promise<MyMembership | null> {
  const { data, error } = await supabase.rpc('get_my_membership');
  if (error) raise(error);
  const rows = data as MyMembership[] | null;
  return rows && rows.length > 0 ? rows[0] : null;
}

export async function listRoles(accountId: string): Promise<Role[]> {
  const { data, error } = await supabase
    .from('roles')
    .select('*')
    .eq('account_id', accountId)
    .order('is_system', { ascending: false })
    .order('name', { ascending: true });
  if (error) raise(error);
  return (data as Role[] | null) ?? [];
}

type Embedded = Permission | Permission[] | null;

export async function getRoleWithPermissions(roleId: string): Promise<Role> {
  const [role, links] = await Promise.all([
    supabase.from('roles').select('*').eq('id', roleId).single(),
    supabase.from('role_permissions').select('permissions(code, module, action)').eq('role_id', roleId),
  ]);
  if (role.error) raise(role.error);
  if (links.error) raise(links.error);
  const permissions = ((links.data as { permissions: Embedded }[] | null) ?? []).flatMap((l) =>
    l.permissions === null ? [] : Array.isArray(l.permissions) ? l.permissions : [l.permissions],
  );
  return { ...(role.data as Role), permissions };
}

/** Creates the role and its permissions in one step on the server, so no half-made role stays. */
export async function createRole(
  accountId: string,
  name: string,
  description: string,
  color: string,
  codes: string[],
): Promise<Role> {
  const { data, error } = await supabase.rpc('create_role_with_permissions', {
    p_account_id: accountId,
    p_name: name,
    p_description: description,
    p_color: color,
    p_permission_codes: codes,
  });
  if (error) raise(error);
  return (data as Role[])[0];
}

export async function updateRolePermissions(roleId: string, codes: string[]): Promise<void> {
  const { error } = await supabase.rpc('update_role_permissions', {
    p_role_id: roleId,
    p_permission_codes: codes,
  });
  if (error) throw new Error(`No se pudieron actualizar los permisos del rol: ${error.message}`);
}

export async function deleteRole(roleId: string): Promise<void> {
  const { error } = await supabase.from('roles').delete().eq('id', roleId);
  if (error) raise(error);
}

export async function listPermissions(): Promise<Permission[]> {
  const { data, error } = await supabase
    .from('permissions')
    .select('code, module, action')
    .order('module', { ascending: true })
    .order('action', { ascending: true });
  if (error) raise(error);
  return (data as Permission[] | null) ?? [];
}

export const hasPermissionCode = (list: readonly Permission[], code: string) =>
  list.some((p) => p.code === code);

export const hasModuleAction = (list: readonly Permission[], module: string, action: string) =>
  list.some((p) => p.module === module && p.action === action);
