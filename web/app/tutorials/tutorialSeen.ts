const key = (userId: string, moduleId: string) => `tutorial-seen:${userId}:${moduleId}`;

export function isTutorialSeen(userId: string, moduleId: string): boolean {
  try {
    return localStorage.getItem(key(userId, moduleId)) === 'true';
  } catch {
    return false;
  }
}

export function markTutorialSeen(userId: string, moduleId: string): void {
  try {
    localStorage.setItem(key(userId, moduleId), 'true');
  } catch {
    // The tutorial comes back next time; nothing is lost.
  }
}
