const KEY = 'app-update-dismissed-version';

export function getDismissedVersion(): string | null {
  try {
    return localStorage.getItem(KEY);
  } catch {
    return null;
  }
}

export function setDismissedVersion(version: string): void {
  try {
    localStorage.setItem(KEY, version);
  } catch {
    // Without storage the notice simply comes back next start.
  }
}

/** Forgets the put-off version: any, or only `version` when given. */
export function clearDismissedVersion(version?: string): void {
  try {
    if (version === undefined || localStorage.getItem(KEY) === version) localStorage.removeItem(KEY);
  } catch {
    // Nothing stored that could be read either.
  }
}
