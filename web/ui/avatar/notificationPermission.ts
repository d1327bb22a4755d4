const ASKED_KEY = 'notification-permission-asked';

function askedThisSession(): boolean {
  try {
    return sessionStorage.getItem(ASKED_KEY) === 'true';
  } catch {
    return false;
  }
}

/** Asks the browser once per session whether the page may show notifications. */
export async function requestNotificationPermission(): Promise<boolean> {
  if (typeof window === 'undefined' || !('Notification' in window)) return false;
  if (Notification.permission === 'granted') return true;
  if (Notification.permission === 'denied' || askedThisSession()) return false;
  try {
    sessionStorage.setItem(ASKED_KEY, 'true');
  } catch {
    // Asked again next load; the browser itself stops asking after a refusal.
  }
  try {
    return (await Notification.requestPermission()) === 'granted';
  } catch {
    return false;
  }
}
