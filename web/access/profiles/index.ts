export { ProfileProvider } from './ProfileProvider';
export { ProfileLockButton } from './ProfileLockButton';
export { useActiveProfile, ProfileContext } from './profileContext';
export type { LocalProfile, ProfileUnlock, ProfileContextValue } from './profileContext';
export { PROFILE_COLORS, profileErrorMessage, profileInitials } from './profileRules';
export {
  createProfile,
  deleteProfile,
  listProfiles,
  setProfileHaciendas,
  setProfilePin,
  updateProfile,
  validateProfilePin,
  type ListedProfile,
  type PinCheckReply,
} from './profileService';
