import { isDesktopShell } from '@/platform/bridge';

/** Opens an address outside the application: the system browser on the desktop, a new tab here. */
export async function openOutside(url: string): Promise<void> {
  if (isDesktopShell()) {
    const { openExternalUrl } = await import('@/platform/bridge/desktopBridge');
    await openExternalUrl(url);
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}
