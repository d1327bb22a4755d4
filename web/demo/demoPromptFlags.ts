// Local-storage flags of the demo offer; a storage that refuses reads as "not set" and keeps nothing.
const STEM = 'demo-prompt-shown';

export const farmFlagKey = (userId: string, farmId: string) => `${STEM}:${userId}:${farmId}`;
export const globalFlagKey = (userId: string) => `${STEM}:${userId}:global`;

export function isFlagSet(key: string): boolean {
  try {
    return window.localStorage.getItem(key) === 'true';
  } catch {
    return false;
  }
}

export function setFlag(key: string): void {
  try {
    window.localStorage.setItem(key, 'true');
  } catch {
    // Without storage the offer may come back on a later visit; nothing else depends on it.
  }
}
