import { useEffect, useState } from 'react';
import { Loader2 } from 'lucide-react';
import { isDesktopShell } from '@/platform/bridge';
import { StatusBox } from '../StatusBox';
import {
  DEFAULT_SHEETS_CONFIG,
  SHEET_TAB_KEYS,
  extractSpreadsheetId,
  loadSheetsConfig,
  saveSheetsConfig,
  type GoogleSheetsSyncConfig,
} from './sheetsConfig';
import { failureText } from '@/ui/notices/failureText';

type SyncPiece = typeof import('./sheetsSync');
let syncPiece: Promise<SyncPiece> | null = null;
/** The run reads every module's lists: that code loads the first time a run starts. */
function loadSync(): Promise<SyncPiece> {
  syncPiece ??= import('./sheetsSync').catch((error: unknown) => {
    syncPiece = null;
    throw error;
  });
  return syncPiece;
}

type LoadState = 'loading' | 'loaded' | 'failed';

/** The spreadsheet export: the user's settings and the manual run through the host. */
export function GoogleSheetsSection() {
  const [config, setConfig] = useState<GoogleSheetsSyncConfig>({ ...DEFAULT_SHEETS_CONFIG });
  const [loadState, setLoadState] = useState<LoadState>('loading');
  const [loadError, setLoadError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [saveStatus, setSaveStatus] = useState<string | null>(null);
  const [running, setRunning] = useState(false);
  const [runStatus, setRunStatus] = useState<string | null>(null);
  const desktop = isDesktopShell();

  useEffect(() => {
    let live = true;
    loadSheetsConfig().then(
      (stored) => {
        if (!live) return;
        setConfig(stored);
        setLoadState('loaded');
      },
      (error: unknown) => {
        console.error('Failed to load Google Sheets config:', error);
        if (!live) return;
        // A failed read is not "no settings": saving now would write defaults over the row.
        setLoadState('failed');
        setLoadError(failureText(error));
      },
    );
    return () => {
      live = false;
    };
  }, []);

  const edit = (key: keyof GoogleSheetsSyncConfig, value: unknown) => {
    if (key === 'enabled') setConfig((c) => ({ ...c, enabled: Boolean(value) }));
    else if (typeof value === 'string') setConfig((c) => ({ ...c, [key]: value }));
  };

  const save = async () => {
    setSaving(true);
    setSaveStatus(null);
    try {
      const stored = await saveSheetsConfig({
        ...config,
        spreadsheetId: extractSpreadsheetId(config.spreadsheetId),
      });
      setConfig(stored);
      setSaveStatus('✅ Configuración de Google Sheets guardada.');
    } catch (error) {
      console.error('Failed to save Google Sheets config:', error);
      const message =
        error instanceof Error || (error && typeof error === 'object' && 'message' in error)
          ? failureText(error)
          : 'Error desconocido';
      setSaveStatus(`❌ Error al guardar la configuración: ${message}`);
    } finally {
      setSaving(false);
    }
  };

  const run = async () => {
    setRunning(true);
    setRunStatus(null);
    try {
      const { runSheetsSync } = await loadSync();
      setRunStatus(await runSheetsSync({ ...config }, setRunStatus));
    } catch (error) {
      setRunStatus(`❌ Error: ${failureText(error)}`);
    } finally {
      setRunning(false);
    }
  };

  const hasId = extractSpreadsheetId(config.spreadsheetId) !== '';
  const runDisabled = running || !config.enabled || !hasId || !desktop;

  return (
    <section className="space-y-4" data-testid="sheets-section">
      <h3 className="text-lg font-bold text-content">Respaldo en Google Sheets</h3>
      {loadState === 'failed' && (
        <p
          role="alert"
          className="rounded-lg border border-semantic-danger/40 bg-semantic-danger/10 p-3 text-sm text-semantic-danger"
        >
          No se pudo leer tu configuración guardada de Google Sheets: {loadError?.replace(/\.$/, '')}. Cierra
          y vuelve a abrir esta sección para intentarlo de nuevo; mientras tanto no se guardará nada para no
          perder tu configuración.
        </p>
      )}
      <div className="space-y-3 rounded-xl border border-edge p-4">
        <div className="flex items-center justify-between gap-3">
          <div>
            <h4 className="font-semibold text-content">Configuración por Usuario</h4>
            <p className="text-sm text-content-dim">
              Cada usuario define su propia hoja y pestañas para respaldos manuales.
            </p>
          </div>
          <label className="flex items-center gap-2 text-sm text-content">
            <input
              type="checkbox"
              checked={config.enabled}
              onChange={(e) => edit('enabled', e.target.checked)}
            />
            Activar
          </label>
        </div>
        <label className="label" htmlFor="sheets-spreadsheet-id">
          Spreadsheet URL o ID
        </label>
        <input
          id="sheets-spreadsheet-id"
          className="input"
          value={config.spreadsheetId}
          placeholder="https://docs.google.com/spreadsheets/d/... o solo el ID"
          onChange={(e) => edit('spreadsheetId', e.target.value)}
        />
        <div className="grid grid-cols-1 gap-2 md:grid-cols-2">
          {SHEET_TAB_KEYS.map((key, i) => (
            <input
              key={key}
              className={`input ${i === SHEET_TAB_KEYS.length - 1 ? 'md:col-span-2' : ''}`}
              aria-label={`Pestaña ${DEFAULT_SHEETS_CONFIG[key]}`}
              placeholder={DEFAULT_SHEETS_CONFIG[key]}
              value={config[key]}
              onChange={(e) => edit(key, e.target.value)}
            />
          ))}
        </div>
        <p className="text-xs text-content-muted">
          La sincronización es manual y usa la hoja configurada para este usuario.
        </p>
        <button
          type="button"
          className="btn btn-primary"
          disabled={saving || loadState !== 'loaded'}
          onClick={() => void save()}
        >
          {saving ? 'Guardando...' : 'Guardar Configuración'}
        </button>
        {saveStatus && <StatusBox text={saveStatus} testId="sheets-save-status" />}
      </div>
      <div className="space-y-3 rounded-xl border border-edge p-4">
        <div className="flex items-start gap-3">
          <span className="text-2xl" aria-hidden="true">
            📊
          </span>
          <div>
            <h4 className="font-semibold text-content">Sincronizar a Google Sheets</h4>
            <p className="text-sm text-content-dim">
              Respalda manualmente todos tus datos a la hoja configurada para este usuario.
              <br />
              (Descarga de nube → Guarda local → Envía a tu hoja)
            </p>
          </div>
        </div>
        <button type="button" className="btn btn-success" disabled={runDisabled} onClick={() => void run()}>
          {running ? (
            <>
              <Loader2 size={16} className="animate-spin" aria-hidden="true" /> Procesando...
            </>
          ) : (
            'Respaldo Completo'
          )}
        </button>
        {!desktop && (
          <p className="text-sm text-semantic-warning" data-testid="sheets-desktop-only">
            La exportación a Google Sheets necesita la aplicación de escritorio de Corralix.
          </p>
        )}
        {runStatus && <StatusBox text={runStatus} testId="sheets-run-status" />}
      </div>
    </section>
  );
}
