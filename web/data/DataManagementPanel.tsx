import { useEffect, useRef, useState, type ChangeEvent } from 'react';
import { Download, Loader2, Upload } from 'lucide-react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { dropFarmDataCaches } from '@/core/farmDataCaches';
import { useAuth } from '@/access/auth';
import { Z_LAYERS, type ConfirmRequest } from '@/ui/notices';
import { downloadBackup, importBackupFile } from './backupTools';
import { exportProgressText, importProgressText } from './backupProgressText';
import { importResultText } from './importResultText';
import { GoogleSheetsSection } from './sheets/GoogleSheetsSection';
import { failureText } from '@/ui/notices/failureText';
import { StatusBox } from './StatusBox';
import { DemoDataSection } from './DemoDataSection';
import { RuleBreaksSection } from './RuleBreaksSection';

export interface DataManagementPanelProps {
  onDataImported?: () => void;
  confirm: (request: ConfirmRequest) => Promise<boolean>;
  showSuccess: (text: string) => void;
  showError: (text: string) => void;
}

type CleanupPiece = typeof import('./cleanup/cleanupService');
let cleanupPiece: Promise<CleanupPiece> | null = null;
/** The clean-up is seldom used: its code loads the first time it runs. */
function loadCleanup(): Promise<CleanupPiece> {
  cleanupPiece ??= import('./cleanup/cleanupService').catch((error: unknown) => {
    cleanupPiece = null;
    throw error;
  });
  return cleanupPiece;
}

/** One floating notice per clean-up run, above everything, removed by the run that made it. */
function showCleanupNotice(): () => void {
  const notice = document.createElement('div');
  notice.setAttribute('role', 'status');
  notice.dataset.testid = 'cleanup-notice';
  notice.textContent = '🧹 Limpiando todas las tablas...';
  notice.className =
    'fixed bottom-4 right-4 rounded-lg bg-semantic-warning px-4 py-3 font-bold text-on-warning shadow-lg';
  notice.style.zIndex = String(Z_LAYERS.CRITICAL);
  document.body.appendChild(notice);
  return () => notice.remove();
}

/** The settings section "Datos": backup import and download, the spreadsheet export, clean-up. */
export function DataManagementPanel({
  onDataImported,
  confirm,
  showSuccess,
  showError,
}: DataManagementPanelProps) {
  const { bumpHaciendaVersion } = useHacienda();
  const userId = useAuth().user?.id ?? null;
  const [importing, setImporting] = useState(false);
  const [importResult, setImportResult] = useState<string | null>(null);
  const [importProgress, setImportProgress] = useState<string | null>(null);
  const [exporting, setExporting] = useState(false);
  const [exportResult, setExportResult] = useState<string | null>(null);
  const [exportProgress, setExportProgress] = useState<string | null>(null);
  // An import or a clean-up changes the farm's rows under the module screens, which are mounted
  // again to reload them. The settings dialog lies inside what that remounts, so it happens once
  // the panel is left: at once it would close the dialog before its outcome could be read.
  const changed = useRef(false);
  const left = useRef(false);
  const bumpRef = useRef(bumpHaciendaVersion);
  bumpRef.current = bumpHaciendaVersion;
  useEffect(() => {
    left.current = false;
    return () => {
      left.current = true;
      if (changed.current) bumpRef.current();
    };
  }, []);
  const farmDataChanged = () => {
    if (left.current) bumpRef.current();
    else changed.current = true;
  };

  const onFile = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.target;
    const file = input.files?.[0];
    if (!file) return;
    setImporting(true);
    setImportResult(null);
    try {
      const result = await importBackupFile(file, (progress) =>
        setImportProgress(importProgressText(progress)),
      );
      setImportResult(importResultText(result));
      if (result.success) {
        dropFarmDataCaches();
        farmDataChanged();
        onDataImported?.();
      }
    } catch (error) {
      console.error('Import failed:', error);
      setImportResult(`❌ Error al importar: ${failureText(error)}`);
    } finally {
      setImporting(false);
      setImportProgress(null);
      // Emptied, so the same file can be chosen again.
      input.value = '';
    }
  };

  const onExport = async () => {
    setExporting(true);
    setExportResult(null);
    try {
      setExportResult(await downloadBackup((progress) => setExportProgress(exportProgressText(progress))));
    } catch (error) {
      setExportResult(`❌ Error: ${failureText(error)}`);
    } finally {
      setExporting(false);
      setExportProgress(null);
    }
  };

  const [cleanupResult, setCleanupResult] = useState<string | null>(null);
  const onCleanup = async () => {
    setCleanupResult(null);
    let removeNotice: (() => void) | null = null;
    let deleted = false;
    try {
      const piece = await loadCleanup();
      const plan = await piece.previewDuplicateCleanup();
      if (plan.total === 0) {
        setCleanupResult('✅ No hay duplicados: ningún registro se repite exactamente.');
        return;
      }
      const ok = await confirm({
        title: 'Eliminar Duplicados',
        message: piece.cleanupPreviewText(plan),
        confirmText: `Eliminar ${plan.total}`,
        cancelText: 'Cancelar',
        type: 'danger',
      });
      if (!ok) return;
      removeNotice = showCleanupNotice();
      deleted = true;
      const results = await piece.cleanupAllDuplicates(plan);
      const total = results.reduce((sum, r) => sum + r.removed, 0);
      setCleanupResult(`✅ Limpieza completada. Total eliminados: ${total}`);
      showSuccess(`Limpieza completada. Total eliminados: ${total}`);
    } catch (error) {
      setCleanupResult(`❌ Error al limpiar duplicados: ${failureText(error)}`);
      showError(`Error al limpiar duplicados: ${failureText(error)}`);
    } finally {
      removeNotice?.();
      if (deleted) {
        dropFarmDataCaches();
        farmDataChanged();
      }
    }
  };

  const busyButton = 'bg-semantic-warning text-on-warning';
  return (
    <div className="h-full space-y-8 overflow-y-auto p-4 md:p-6" data-testid="data-panel">
      <header>
        <h2 className="text-xl font-bold text-content">Gestión de Datos</h2>
        <p className="text-sm text-content-dim">
          Migrar módulos locales a la nube, importar backups o exportar tus datos
        </p>
      </header>

      <section className="space-y-3">
        <h3 className="flex items-center gap-2 font-semibold text-content">
          <Upload size={18} aria-hidden="true" /> Importar Datos
        </h3>
        <div className="space-y-3 rounded-xl border-2 border-dashed border-edge p-4 text-center">
          <div className="text-3xl" aria-hidden="true">
            📥
          </div>
          <h4 className="font-semibold text-content">Importar desde Backup Local</h4>
          <p className="text-sm text-content-dim">
            Selecciona el archivo JSON exportado desde Corralix Local
          </p>
          <label
            className={`btn ${importing ? `${busyButton} pointer-events-none opacity-70` : 'btn-primary'} cursor-pointer`}
          >
            {importing ? (
              <>
                <Loader2 size={16} className="animate-spin" aria-hidden="true" /> Importando...
              </>
            ) : (
              'Seleccionar Archivo'
            )}
            <input
              type="file"
              accept=".json"
              className="sr-only"
              disabled={importing}
              data-testid="import-file"
              onChange={(e) => void onFile(e)}
            />
          </label>
          {importProgress && (
            <p role="status" className="text-sm text-content-dim" data-testid="import-progress">
              {importProgress}
            </p>
          )}
          {importResult && <StatusBox text={importResult} testId="import-result" />}
        </div>
      </section>

      <section className="space-y-3">
        <h3 className="flex items-center gap-2 font-semibold text-content">
          <Download size={18} aria-hidden="true" /> Exportar Datos
        </h3>
        <div className="space-y-3 rounded-xl border-2 border-dashed border-edge p-4 text-center">
          <div className="text-3xl" aria-hidden="true">
            ☁️
          </div>
          <h4 className="font-semibold text-content">Descargar Backup de la Nube</h4>
          <p className="text-sm text-content-dim">Descarga todos tus datos de Supabase como archivo JSON</p>
          <button
            type="button"
            className={`btn ${exporting ? `${busyButton} cursor-wait` : 'btn-primary'}`}
            disabled={exporting}
            onClick={() => void onExport()}
          >
            {exporting ? (
              <>
                <Loader2 size={16} className="animate-spin" aria-hidden="true" /> Exportando...
              </>
            ) : (
              'Descargar Backup'
            )}
          </button>
          {exportProgress && (
            <p role="status" className="text-sm text-content-dim" data-testid="export-progress">
              {exportProgress}
            </p>
          )}
          {exportResult && <StatusBox text={exportResult} testId="export-result" />}
        </div>
      </section>

      <hr className="border-edge" />
      <RuleBreaksSection />

      <hr className="border-edge" />
      <GoogleSheetsSection />

      <hr className="border-edge" />
      <section className="space-y-3">
        <h3 className="font-semibold text-semantic-warning">🧹 Limpieza de Datos</h3>
        <div className="space-y-3 rounded-xl border-2 border-dashed border-semantic-warning/40 bg-semantic-warning/5 p-4 text-center">
          <div className="text-3xl" aria-hidden="true">
            🗑️
          </div>
          <h4 className="font-semibold text-content">Eliminar Registros Duplicados</h4>
          <p className="text-sm text-content-dim">
            Si importaste datos más de una vez, usa esta herramienta para eliminar copias exactas
            <br />
            de ventas, tratamientos, nacimientos, movimientos y personal.
          </p>
          <button type="button" className="btn btn-danger" onClick={() => void onCleanup()}>
            🧹 Eliminar Duplicados
          </button>
          {cleanupResult && <StatusBox text={cleanupResult} testId="cleanup-result" />}
        </div>
      </section>
      {userId && (
        <DemoDataSection
          userId={userId}
          confirm={confirm}
          showSuccess={showSuccess}
          onRemoved={farmDataChanged}
        />
      )}
    </div>
  );
}
