export { RoleEditor } from './RoleEditor';
export { ROLE_COLORS, NEW_ROLE_COLOR } from './roleColors';
export { bootstrapMyAccount } from './bootstrapAccount';
