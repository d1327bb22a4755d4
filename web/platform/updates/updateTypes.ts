/** What the host tells about itself (`get_runtime_info`). */
export interface RuntimeInfo {
  version: string;
  platform: string;
  updater_supported: boolean;
  updater_configured: boolean;
}

/** The host's answer to a check or a download. */
export interface AppUpdateInfo {
  status: 'disabled' | 'failed' | 'up_to_date' | 'available' | 'ready_to_install';
  current_version: string;
  version: string | null;
  channel: string | null;
  notes: string | null;
  published_at: string | null;
  critical: boolean;
  download_url: string | null;
  metadata_url: string | null;
  error: string | null;
}

/** The payload of the host's "app-update-download" event. */
export interface UpdateProgressEvent {
  event: 'started' | 'progress' | 'finished';
  chunk_length?: number | null;
  content_length: number | null;
  downloaded_bytes: number | null;
}

export type UpdateStrategy = 'desktop_exit_install' | 'android_play_store' | 'android_apk';

/** An offered release as the page handles it. */
export interface AvailableUpdate {
  currentVersion: string;
  version: string;
  channel: string;
  notes: string;
  publishedAt: string;
  critical: boolean;
  strategy: UpdateStrategy;
  actionUrl: string;
  metadataUrl: string;
  source: 'desktop-updater' | 'android-metadata';
}
