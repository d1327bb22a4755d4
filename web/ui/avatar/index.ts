// Per-browser touches of the shell: the user's avatar and the notification permission.
export { UserAvatar } from './UserAvatar';
export { AvatarPicker } from './AvatarPicker';
export { loadAvatar, saveAvatar, avatarImage, AVATAR_LABELS, type AvatarChoice } from './avatarChoice';
export { requestNotificationPermission } from './notificationPermission';
