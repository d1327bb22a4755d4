import { hasModuleAction, hasPermissionCode } from './accessService';
import type { MyMembership, Permission } from './permissionTypes';

export interface LoadedAccess {
  permissions: Permission[];
  membership: MyMembership | null;
  loadError: boolean;
}

export interface ProfileAccess {
  roleName: string;
  codes: ReadonlySet<string>;
}

export interface AccessDecision {
  can: (code: string) => boolean;
  canModule: (module: string, action: string) => boolean;
  isOwner: boolean;
  role: string | null;
  roleColor: string | null;
  permissions: Permission[];
}

/** A profile code "module.sales.read" (or "sales.read") as a permission record. */
export function profileCodeToPermission(code: string): Permission {
  const parts = code.split('.');
  if (parts.length >= 3) return { code, module: parts[1], action: parts[2] };
  return { code, module: parts[0] ?? '', action: parts[1] ?? '' };
}

/** The page's one access rule: an unlocked profile decides, then a load error, then ownership. */
export function decideAccess(loaded: LoadedAccess, profile: ProfileAccess | null): AccessDecision {
  if (profile) {
    return {
      can: (code) => profile.codes.has(code),
      canModule: (module, action) => profile.codes.has(`module.${module}.${action}`),
      isOwner: false,
      role: profile.roleName,
      roleColor: null,
      permissions: [...profile.codes].map(profileCodeToPermission),
    };
  }
  const base = {
    role: loaded.membership?.role_name ?? null,
    roleColor: loaded.membership?.role_color ?? null,
    permissions: loaded.permissions,
  };
  if (loaded.loadError) return { ...base, can: () => false, canModule: () => false, isOwner: false };
  if (!loaded.membership || loaded.membership.is_owner)
    return { ...base, can: () => true, canModule: () => true, isOwner: true };
  return {
    ...base,
    can: (code) => hasPermissionCode(loaded.permissions, code),
    canModule: (module, action) => hasModuleAction(loaded.permissions, module, action),
    isOwner: false,
  };
}
