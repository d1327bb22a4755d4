// The page's side of the self-update: asking the host (or, on a mobile shell, the release
// manifest) for a newer release, downloading it with progress and installing it.
import { deployment } from '../deployment';
import { invokeDesktopCommand, isDesktopShell } from '../bridge';
import { compareVersions } from './compareVersions';
import type { AppUpdateInfo, AvailableUpdate, RuntimeInfo, UpdateProgressEvent } from './updateTypes';

export const RELEASE_MANIFEST_URL = (deployment.releaseManifestUrl ?? '').trim();
export const ANDROID_STORE_URL_FALLBACK = '';
export const ANDROID_APK_URL_FALLBACK = '';

/** A check that could not be made; only the settings panel asks to hear about it. */
export class UpdateCheckError extends Error {}

export async function readRuntimeInfo(): Promise<RuntimeInfo | null> {
  if (!isDesktopShell()) return null;
  try {
    return await invokeDesktopCommand<RuntimeInfo>('get_runtime_info');
  } catch (error) {
    console.warn('No se pudo obtener la informacion de runtime:', error);
    return null;
  }
}

function fromHost(info: AppUpdateInfo): AvailableUpdate {
  return {
    currentVersion: info.current_version,
    version: info.version ?? '',
    channel: info.channel ?? '',
    notes: info.notes ?? '',
    publishedAt: info.published_at ?? '',
    critical: info.critical === true,
    strategy: 'desktop_exit_install',
    actionUrl: info.download_url ?? '',
    metadataUrl: info.metadata_url ?? '',
    source: 'desktop-updater',
  };
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');

async function findAndroidRelease(runtime: RuntimeInfo): Promise<AvailableUpdate | null> {
  if (!RELEASE_MANIFEST_URL) return null;
  const response = await fetch(RELEASE_MANIFEST_URL, { cache: 'no-store' });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  const manifest = (await response.json()) as Record<string, unknown>;
  const version = text(manifest.version);
  if (!version || compareVersions(version, runtime.version) <= 0) return null;
  const android = (manifest.android ?? {}) as Record<string, unknown>;
  const mode = text(android.mode);
  const url = text(android.url).trim();
  const storeUrl = mode === 'play_store' && url ? url : ANDROID_STORE_URL_FALLBACK;
  const apkUrl = mode === 'apk' && url ? url : ANDROID_APK_URL_FALLBACK;
  let strategy: AvailableUpdate['strategy'];
  let actionUrl: string;
  if (mode === 'play_store') [strategy, actionUrl] = ['android_play_store', storeUrl];
  else if (mode === 'apk') [strategy, actionUrl] = ['android_apk', apkUrl];
  else if (storeUrl) [strategy, actionUrl] = ['android_play_store', storeUrl];
  else [strategy, actionUrl] = ['android_apk', apkUrl];
  if (!actionUrl) return null;
  return {
    currentVersion: runtime.version,
    version,
    channel: text(manifest.channel),
    notes: text(manifest.notes),
    publishedAt: text(manifest.publishedAt),
    critical: Boolean(manifest.critical),
    strategy,
    actionUrl,
    metadataUrl: RELEASE_MANIFEST_URL,
    source: 'android-metadata',
  };
}

export async function checkAndroidRelease(runtime: RuntimeInfo): Promise<AvailableUpdate | null> {
  try {
    return await findAndroidRelease(runtime);
  } catch (error) {
    console.warn('No se pudo verificar actualizaciones Android:', error);
    return null;
  }
}

async function findUpdate(): Promise<AvailableUpdate | null> {
  const runtime = await readRuntimeInfo();
  if (!runtime) {
    if (isDesktopShell()) throw new UpdateCheckError('runtime information unavailable');
    return null;
  }
  if (runtime.platform === 'android') {
    try {
      return await findAndroidRelease(runtime);
    } catch (error) {
      console.warn('No se pudo verificar actualizaciones Android:', error);
      throw new UpdateCheckError(String(error));
    }
  }
  if (!runtime.updater_supported || !runtime.updater_configured) return null;
  let info: AppUpdateInfo | null;
  try {
    info = await invokeDesktopCommand<AppUpdateInfo>('check_for_app_update');
  } catch (error) {
    console.warn('No se pudo verificar actualizaciones:', error);
    throw new UpdateCheckError(String(error));
  }
  // A check the host could not make (no network, server down) is a failure, not "up to date".
  if (info?.status === 'failed') {
    console.warn('No se pudo verificar actualizaciones:', info.error);
    throw new UpdateCheckError(info.error ?? 'failed');
  }
  if (!info || info.status !== 'available' || !info.version) return null;
  return fromHost(info);
}

/**
 * The release to offer, or null. A failed check also gives null, unless `reportFailure` asks
 * for an `UpdateCheckError` instead (the settings panel shows it rather than "up to date").
 */
export async function checkForUpdate(
  options: { reportFailure?: boolean } = {},
): Promise<AvailableUpdate | null> {
  try {
    return await findUpdate();
  } catch (error) {
    if (options.reportFailure) throw error;
    return null;
  }
}

async function shell() {
  return (await import('../bridge/shellIpc')).shellIpc().shell;
}

/** Downloads the offered package; `onProgress` sees the host's events of this download only. */
export async function downloadUpdate(
  onProgress: (event: UpdateProgressEvent) => void,
): Promise<AppUpdateInfo | null> {
  const { event } = await shell();
  const unlisten = await event.listen('app-update-download', (e) =>
    onProgress(e.payload as UpdateProgressEvent),
  );
  try {
    return await invokeDesktopCommand<AppUpdateInfo>('download_app_update');
  } finally {
    await unlisten();
  }
}

/** Starts the installer; on success the host ends the process and this never settles. */
export async function installUpdate(): Promise<void> {
  await invokeDesktopCommand('install_app_update');
}

export async function openExternalUpdate(update: AvailableUpdate): Promise<void> {
  if (!update.actionUrl) throw new Error('No hay URL de actualizacion configurada.');
  if (isDesktopShell()) await (await shell()).opener.openUrl(update.actionUrl);
  else window.open(update.actionUrl, '_blank', 'noopener,noreferrer');
}

/** Hands each close request of the window to `onClose`; resolves to the function that stops it. */
export async function hookWindowClose(
  onClose: (event: { preventDefault(): void }) => void,
): Promise<() => void> {
  return (await shell()).window.onCloseRequested(onClose);
}

/** The share of the download to show, or null when the size is unknown. */
export function downloadPercent(downloaded: number, contentLength: number | null): number | null {
  if (contentLength == null || !(contentLength > 0)) return null;
  return Math.min(100, Math.round((downloaded / contentLength) * 100));
}
