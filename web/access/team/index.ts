export { TeamManagerSection } from './TeamManagerSection';
export { RateLimitError, readInviteError, formatDbError } from './inviteErrors';
export * from './teamService';
