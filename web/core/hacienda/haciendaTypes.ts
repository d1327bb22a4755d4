/** A farm of the signed-in account. */
export interface Hacienda {
  id: string;
  user_id: string;
  nombre: string;
  logo_url: string | null;
  use_custom_logo: boolean;
  rif_id?: string | null;
  is_default: boolean;
  /** The IANA zone the farm's days are reckoned in; missing only on the in-memory fallback. */
  time_zone?: string;
  created_at: string;
  updated_at: string;
  deleted_at?: string | null;
}

export interface HaciendaBranding {
  nombre: string;
  logo_url: string | null;
  use_custom_logo: boolean;
}

export const DEFAULT_BRANDING: HaciendaBranding = {
  nombre: 'Mi Hacienda',
  logo_url: null,
  use_custom_logo: false,
};

/** Id of the in-memory farm used when the farm list cannot be read. */
export const LEGACY_HACIENDA_ID = 'legacy';

/** Rows per table that deleting a farm would move to the trash. */
export type HaciendaDeletePreview = Record<string, number>;

export interface HaciendaTrashItem {
  hacienda_id: string;
  nombre: string;
  deleted_at: string;
  row_count: number;
  days_remaining: number;
}

export interface HaciendaRestoreResult {
  success: boolean;
  /** Why the server refused the restore, when it did. */
  message?: string;
}
