// A document of the archive, its shelf, and what the page works out of them.

export type DocumentType = 'fixed' | 'expirable';
export type ExpiryStatus = 'expired' | 'danger' | 'warning' | 'ok';
export type FileKind = 'pdf' | 'image' | 'other';

export interface DocumentRecord {
  id?: string;
  user_id?: string;
  hacienda_id?: string | null;
  title: string;
  description?: string | null;
  shelf_id: string;
  type: DocumentType | string;
  /** yyyy-mm-dd; older rows may hold dd/mm/yyyy. */
  expiry_date?: string | null;
  alarm_days?: number[] | null;
  spine_color?: string | null;
  spine_icon?: string | null;
  file_path?: string | null;
  file_name?: string | null;
  file_type?: FileKind | string | null;
  file_size?: number | null;
  created_at?: string;
  updated_at?: string;
}

export interface DocumentShelf {
  id?: string;
  user_id?: string;
  hacienda_id?: string | null;
  label: string;
  description?: string | null;
  color: string;
  icon: string;
  order?: number;
  created_at?: string;
}

/** What an upload needs of a file: its name, size and bytes. */
export type UploadFile = Blob & { name: string };
