export { ProfileProvider } from './ProfileProvider';
export { useActiveProfile, ProfileContext } from './profileContext';
export type { LocalProfile, ProfileUnlock, ProfileContextValue } from './profileContext';
