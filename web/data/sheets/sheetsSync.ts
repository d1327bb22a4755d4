import { invokeDesktopCommand } from '@/platform/bridge';
import { failureText } from '@/ui/notices/failureText';
import { loadSales } from '@/modules/SalesModule';
import { loadTreatments } from '@/modules/HealthModule';
import { loadBirths } from '@/modules/GenealogyModule';
import { loadInventoryMovements } from '@/modules/InventoryModule';
import { loadEmployeeLoans, loadPayrollEntries, personnelSyncAdapter } from '@/modules/PersonnelModule';
import {
  HOST_SHAPES,
  fillRequired,
  toHostBirth,
  toHostLoan,
  toHostPayrollPayment,
  type LoadedBirth,
} from './hostRecords';
import {
  SHEET_TAB_KEYS,
  extractSpreadsheetId,
  sheetsConfigProblem,
  type GoogleSheetsSyncConfig,
} from './sheetsConfig';

export const SYNC_STEPS = {
  loading: '☁️ Descargando datos de la nube...',
  caching: '💾 Actualizando caché local...',
  sending: '📊 Enviando a Google Sheets...',
} as const;

/** The seven loads, the host call and a progress line: replaceable in tests. */
export interface SyncDeps {
  loadSales: () => Promise<object[]>;
  loadPersonnel: () => Promise<object[]>;
  loadTreatments: () => Promise<object[]>;
  loadInventory: () => Promise<object[]>;
  loadBirths: () => Promise<LoadedBirth[]>;
  loadPayroll: () => Promise<Parameters<typeof toHostPayrollPayment>[0][]>;
  loadLoans: () => Promise<Parameters<typeof toHostLoan>[0][]>;
  invoke: (command: string, args: Record<string, unknown>) => Promise<unknown>;
}

export const defaultSyncDeps: SyncDeps = {
  loadSales,
  loadPersonnel: () => personnelSyncAdapter.load(),
  loadTreatments,
  loadInventory: loadInventoryMovements,
  loadBirths,
  loadPayroll: loadPayrollEntries,
  loadLoans: loadEmployeeLoans,
  invoke: (command, args) => invokeDesktopCommand(command, args),
};

/**
 * Copies the seven lists into the host's data files and has the host write the spreadsheet.
 * Resolves with the run's final status text ("✅ …" or "❌ Error: …"); `onStep` gets the progress.
 */
export async function runSheetsSync(
  config: GoogleSheetsSyncConfig,
  onStep: (status: string) => void,
  deps: SyncDeps = defaultSyncDeps,
): Promise<string> {
  try {
    if (!config.enabled) throw new Error('Activa primero la integración de Google Sheets para este usuario.');
    const spreadsheetId = extractSpreadsheetId(config.spreadsheetId);
    if (!spreadsheetId) throw new Error('Configura un Spreadsheet ID o URL válido antes de sincronizar.');
    const problem = sheetsConfigProblem(config);
    if (problem) throw new Error(problem);

    onStep(SYNC_STEPS.loading);
    const [sales, personnel, treatments, inventory, births, payroll, loans] = await Promise.all([
      deps.loadSales(),
      deps.loadPersonnel(),
      deps.loadTreatments(),
      deps.loadInventory(),
      deps.loadBirths(),
      deps.loadPayroll(),
      deps.loadLoans(),
    ]);

    onStep(SYNC_STEPS.caching);
    await deps.invoke('override_local_data', {
      sales: sales.map((r) => fillRequired(HOST_SHAPES.sales, r)),
      personnel: personnel.map((r) => fillRequired(HOST_SHAPES.personnel, r)),
      treatments: treatments.map((r) => fillRequired(HOST_SHAPES.treatments, r)),
      inventory: inventory.map((r) => fillRequired(HOST_SHAPES.inventory, r)),
      births: births.map((b) => toHostBirth(b)),
      payroll: payroll.map(toHostPayrollPayment),
      loans: loans.map(toHostLoan),
    });

    onStep(SYNC_STEPS.sending);
    const tabs = Object.fromEntries(SHEET_TAB_KEYS.map((k) => [k, config[k].trim()]));
    const reply = await deps.invoke('sync_all_to_sheets', {
      config: { enabled: config.enabled, spreadsheetId, ...tabs },
    });
    if (typeof reply !== 'string') {
      // Outside the desktop shell nothing answers; never report that as a success.
      throw new Error('La exportación a Google Sheets necesita la aplicación de escritorio.');
    }
    return `✅ ${reply}`;
  } catch (failure) {
    console.error('Sync to Sheets failed:', failure);
    return `❌ Error: ${failureText(failure)}`;
  }
}
