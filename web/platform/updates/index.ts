// The page's side of the self-update: the notice, the settings panel and the icon credits.
export { UpdateNotifier } from './UpdateNotifier';
export { UpdatePanel, PAGE_VERSION } from './UpdatePanel';
export { IconCredits, ICON_CREDITS } from './IconCredits';
export { compareVersions } from './compareVersions';
export { checkForUpdate, readRuntimeInfo } from './updateService';
export { getDismissedVersion, setDismissedVersion, clearDismissedVersion } from './dismissedVersion';
export type { AvailableUpdate, RuntimeInfo } from './updateTypes';
