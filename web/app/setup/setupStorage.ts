const KEY = 'setup-wizard-completed';

export function readSetupDone(userId: string): boolean {
  try {
    return window.localStorage.getItem(`${KEY}:${userId}`) === 'true';
  } catch {
    return false;
  }
}

/** Marks the user's setup done on this device, dropping the older key without the user id. */
export function writeSetupDone(userId: string): void {
  try {
    window.localStorage.setItem(`${KEY}:${userId}`, 'true');
    window.localStorage.removeItem(KEY);
  } catch {
    // Storage refused: the settings row still says the setup is done.
  }
}
