import { useCallback, useEffect, useState } from 'react';
import { ChevronDown, Trash2 } from 'lucide-react';
import { useAuth } from '@/access/auth/useAuth';
import { usePermissions } from '@/access/permissions/usePermissions';
import { useHacienda } from '@/core/hacienda/useHacienda';
import type { ColumnConfigEntry, ReportFormat, RowMode } from '../reportTypes';
import { deleteQuestion, errorText, presetSummary } from './presetLabels';
import { deleteReportPreset, listReportPresets, type PresetConfig, type ReportPreset } from './presetService';
import { SavePresetDialog } from './SavePresetDialog';

interface Props {
  moduleId: string;
  columnConfig: ColumnConfigEntry[];
  selectedIds: Set<string>;
  mode: RowMode;
  format: ReportFormat;
  onApply: (config: PresetConfig) => void;
}

/** Saved report set-ups of this report: the farm's shared ones and the user's own. */
export function ReportPresetBar({ moduleId, columnConfig, selectedIds, mode, format, onApply }: Props) {
  const { user } = useAuth();
  const { activeHaciendaId } = useHacienda();
  const { isOwner } = usePermissions();
  const [available, setAvailable] = useState(true);
  const [presets, setPresets] = useState<ReportPreset[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [menuOpen, setMenuOpen] = useState(false);
  const [saveOpen, setSaveOpen] = useState(false);
  const farmId = activeHaciendaId ?? null;
  // Only hides the choice: the server refuses a shared save by anyone but the owner.
  const canShare = Boolean(farmId && user && isOwner);

  const load = useCallback(async () => {
    setLoading(true);
    setError(null);
    try {
      const result = await listReportPresets(moduleId, farmId);
      setAvailable(result.available);
      setPresets(result.presets);
    } catch (e) {
      setError(errorText(e, 'Error al cargar presets'));
    } finally {
      setLoading(false);
    }
  }, [moduleId, farmId]);

  useEffect(() => {
    void load();
  }, [load]);

  if (!available) return null;

  const remove = async (preset: ReportPreset) => {
    if (!window.confirm(deleteQuestion(preset))) return;
    try {
      await deleteReportPreset(preset.id);
      await load();
    } catch (e) {
      setError(errorText(e, 'Error al eliminar'));
    }
  };

  const line = (preset: ReportPreset) => (
    <li key={preset.id} className="flex items-start gap-2 rounded px-2 py-1 hover:bg-surface-hover">
      <button
        type="button"
        className="flex-1 text-left"
        onClick={() => {
          onApply(preset.config);
          setMenuOpen(false);
        }}
      >
        <div className="text-xs text-content">
          {preset.is_shared ? '🏠' : '👤'} {preset.name}
        </div>
        <div className="text-[10px] text-content-muted">{presetSummary(preset.config)}</div>
      </button>
      {(preset.owner_user_id === null || preset.owner_user_id === user?.id) && (
        <button
          type="button"
          title="Eliminar"
          aria-label="Eliminar"
          className="text-content-muted hover:text-semantic-danger"
          onClick={() => void remove(preset)}
        >
          <Trash2 size={12} />
        </button>
      )}
    </li>
  );

  const shared = presets.filter((p) => p.is_shared);
  const own = presets.filter((p) => !p.is_shared);
  const group = (icon: string, title: string, items: ReportPreset[]) =>
    items.length > 0 && (
      <div className="mb-1">
        <div className="px-2 py-1 text-[10px] font-semibold uppercase text-content-muted">
          {icon} {title} ({items.length})
        </div>
        <ul>{items.map(line)}</ul>
      </div>
    );

  return (
    <div className="relative inline-flex items-center gap-2">
      <button
        type="button"
        aria-expanded={menuOpen}
        className="flex items-center gap-1 rounded-lg border border-edge bg-surface-card px-2 py-1 text-xs text-content"
        onClick={() => setMenuOpen((o) => !o)}
      >
        {presets.length > 0 ? `Presets (${presets.length})` : 'Presets'}
        <ChevronDown size={12} />
      </button>
      <button
        type="button"
        className="rounded-lg border border-edge bg-surface-card px-2 py-1 text-xs text-content"
        onClick={() => setSaveOpen(true)}
      >
        Guardar
      </button>
      {error && !saveOpen && <span className="text-[11px] text-semantic-danger">{error}</span>}
      {menuOpen && (
        <div className="absolute left-0 top-full z-10 mt-1 w-72 rounded-lg border border-edge bg-surface-card p-1 shadow-lg">
          {loading ? (
            <div className="p-2 text-xs text-content-muted">Cargando…</div>
          ) : presets.length === 0 ? (
            <div className="p-2 text-xs text-content-muted">
              <div>Sin presets guardados.</div>
              <div>Usá el botón "Guardar" para crear el primero.</div>
            </div>
          ) : (
            <>
              {group('🏠', 'Hacienda', shared)}
              {group('👤', 'Míos', own)}
            </>
          )}
        </div>
      )}
      {saveOpen && (
        <SavePresetDialog
          moduleId={moduleId}
          config={{ columnConfig, selectedIds: [...selectedIds], mode, format }}
          farmId={farmId}
          canShare={canShare}
          error={error}
          onError={setError}
          onClose={() => setSaveOpen(false)}
          onSaved={() => {
            setSaveOpen(false);
            void load();
          }}
        />
      )}
    </div>
  );
}
