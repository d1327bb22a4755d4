// The user's level: achievements counted on the active farm, shown as a badge in the sidebar.
export { LevelBadge } from './LevelBadge';
export { computeUserLevel } from './computeUserLevel';
export { USER_LEVELS, type UserLevel, type LevelAction } from './userLevels';
