export { usePermissions, PERMISSION_RETRY_DELAYS_MS, type PermissionsState } from './usePermissions';
export * from './accessService';
export * from './permissionTypes';
export * from './permissionLabels';
export { decideAccess, profileCodeToPermission } from './permissionRule';
