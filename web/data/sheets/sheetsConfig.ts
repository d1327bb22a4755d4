import { supabase } from '@/core/supabase';
import { getServiceContext } from '@/core/serviceContext';

/** One user's spreadsheet export settings; the host reads the same nine keys. */
export interface GoogleSheetsSyncConfig {
  enabled: boolean;
  spreadsheetId: string;
  sheetFinanzas: string;
  sheetPersonal: string;
  sheetSanitario: string;
  sheetInventario: string;
  sheetNacimientos: string;
  sheetNomina: string;
  sheetPrestamos: string;
}

export type SheetTabKey = Exclude<keyof GoogleSheetsSyncConfig, 'enabled' | 'spreadsheetId'>;

/** The tab keys in the order of the form and of the host's tabs. */
export const SHEET_TAB_KEYS: readonly SheetTabKey[] = [
  'sheetFinanzas',
  'sheetPersonal',
  'sheetSanitario',
  'sheetInventario',
  'sheetNacimientos',
  'sheetNomina',
  'sheetPrestamos',
];

export const DEFAULT_SHEETS_CONFIG: Readonly<GoogleSheetsSyncConfig> = Object.freeze({
  enabled: false,
  spreadsheetId: '',
  sheetFinanzas: 'Finanzas',
  sheetPersonal: 'Personal',
  sheetSanitario: 'Plan Sanitario',
  sheetInventario: 'Inventario',
  sheetNacimientos: 'Nacimientos',
  sheetNomina: 'Nómina',
  sheetPrestamos: 'Préstamos',
});

const SETTINGS_TABLE = 'user_settings';
const NO_ROW = 'PGRST116';
/** The spreadsheet service refuses longer tab titles. */
export const MAX_TAB_NAME_LENGTH = 100;

/** The spreadsheet id in a pasted web address, or the trimmed text itself. */
export function extractSpreadsheetId(text: string): string {
  const trimmed = text.trim();
  if (!trimmed) return '';
  const match = /\/spreadsheets\/d\/([A-Za-z0-9_-]+)/.exec(trimmed);
  return match ? match[1] : trimmed;
}

export function tabNameOrDefault(text: string, defaultName: string): string {
  const trimmed = text.trim();
  return trimmed || defaultName;
}

const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

export function normalizeSheetsConfig(value?: unknown): GoogleSheetsSyncConfig {
  const stored = (value && typeof value === 'object' ? value : {}) as Record<string, unknown>;
  const config: GoogleSheetsSyncConfig = {
    ...DEFAULT_SHEETS_CONFIG,
    enabled: Boolean(stored.enabled),
    spreadsheetId: extractSpreadsheetId(textOf(stored.spreadsheetId)),
  };
  for (const key of SHEET_TAB_KEYS) {
    config[key] = tabNameOrDefault(textOf(stored[key]), DEFAULT_SHEETS_CONFIG[key]);
  }
  return config;
}

/**
 * What is wrong with an id or tab names before anything is stored or sent: an id is letters,
 * digits, "-" and "_" only (it becomes part of the spreadsheet service's address), and a tab name
 * fits the service's limit. Null when all is well.
 */
export function sheetsConfigProblem(config: GoogleSheetsSyncConfig): string | null {
  const id = extractSpreadsheetId(config.spreadsheetId);
  if (id && !/^[A-Za-z0-9_-]+$/.test(id)) {
    return 'El Spreadsheet ID solo puede tener letras, números, "-" y "_". Pega la dirección completa de la hoja o solo su ID.';
  }
  for (const key of SHEET_TAB_KEYS) {
    if (config[key].trim().length > MAX_TAB_NAME_LENGTH) {
      return `El nombre de la pestaña "${config[key].trim().slice(0, 30)}…" es demasiado largo (máximo ${MAX_TAB_NAME_LENGTH} caracteres).`;
    }
  }
  return null;
}

/** The signed-in user's stored settings, or the defaults when there are none. */
export async function loadSheetsConfig(): Promise<GoogleSheetsSyncConfig> {
  const { userId } = await getServiceContext();
  const { data, error } = await supabase
    .from(SETTINGS_TABLE)
    .select('google_sheets_config')
    .eq('user_id', userId)
    .maybeSingle();
  if (error && error.code !== NO_ROW) throw error;
  return normalizeSheetsConfig((data as { google_sheets_config?: unknown } | null)?.google_sheets_config);
}

/** Stores the normalised settings in the user's row, leaving its other settings as they are. */
export async function saveSheetsConfig(config: GoogleSheetsSyncConfig): Promise<GoogleSheetsSyncConfig> {
  const normalized = normalizeSheetsConfig(config);
  const problem = sheetsConfigProblem(normalized);
  if (problem) throw new Error(problem);
  const { userId } = await getServiceContext();
  const { error } = await supabase
    .from(SETTINGS_TABLE)
    .upsert(
      { user_id: userId, google_sheets_config: normalized, updated_at: new Date().toISOString() },
      { onConflict: 'user_id' },
    );
  if (error) throw error;
  return normalized;
}
