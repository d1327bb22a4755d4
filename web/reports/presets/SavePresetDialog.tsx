import { useState } from 'react';
import { enabledColumnCount, errorText } from './presetLabels';
import { saveReportPreset, type PresetConfig } from './presetService';
import { useEscapeLayer } from '@/ui/dialogs';

interface Props {
  moduleId: string;
  config: PresetConfig;
  farmId: string | null;
  canShare: boolean;
  error: string | null;
  onError: (text: string | null) => void;
  onClose: () => void;
  onSaved: () => void;
}

const NOT_OWNER = 'Sólo el propietario de la hacienda puede crear presets compartidos';

export function SavePresetDialog({
  moduleId,
  config,
  farmId,
  canShare,
  error,
  onError,
  onClose,
  onSaved,
}: Props) {
  const [name, setName] = useState('');
  const [shared, setShared] = useState(false);
  const [saving, setSaving] = useState(false);
  useEscapeLayer(true, onClose);
  const trimmed = name.trim();
  const picked = config.selectedIds.length;

  const save = async () => {
    if (!trimmed || saving) return;
    setSaving(true);
    onError(null);
    try {
      await saveReportPreset(moduleId, trimmed, config, farmId, shared && canShare);
      setName('');
      setShared(false);
      onSaved();
    } catch (e) {
      onError(errorText(e, 'Error al guardar'));
    } finally {
      setSaving(false);
    }
  };

  const choice = (value: boolean, title: string, text: string, disabled = false) => (
    <label
      className={`flex cursor-pointer gap-2 rounded-lg border p-2 ${shared === value ? 'border-accent' : 'border-edge'} ${
        disabled ? 'cursor-not-allowed opacity-50' : ''
      }`}
      title={disabled ? NOT_OWNER : undefined}
    >
      <input
        type="radio"
        name="preset-scope"
        checked={shared === value}
        disabled={disabled}
        onChange={() => setShared(value)}
      />
      <span>
        <span className="block text-xs font-medium text-content">{title}</span>
        <span className="block text-[11px] text-content-muted">{text}</span>
      </span>
    </label>
  );

  return (
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Guardar preset de reporte"
        className="w-full max-w-md rounded-xl border border-edge bg-surface-card p-4 text-content shadow-xl"
      >
        <h3 className="mb-2 text-sm font-semibold">Guardar preset de reporte</h3>
        <p className="mb-3 text-xs text-content-muted">
          {`Se guardará: ${enabledColumnCount(config)} columnas activas, ${
            picked ? picked : 'todas las'
          } filas seleccionadas, modo «${config.mode}», formato «${config.format}».`}
        </p>
        <input
          autoFocus
          maxLength={80}
          placeholder="Nombre del preset"
          className="mb-3 w-full rounded-lg border border-edge bg-surface-input px-2 py-1.5 text-sm"
          value={name}
          onChange={(e) => setName(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && trimmed) void save();
          }}
        />
        <div className="mb-3 flex flex-col gap-2">
          {choice(false, '👤 Guardar para mí', 'Sólo vos vas a ver este preset.')}
          {choice(
            true,
            '🏠 Guardar para la hacienda',
            'Todos los miembros de la hacienda van a verlo. Sólo el propietario puede usar esta opción.',
            !canShare,
          )}
        </div>
        {error && <p className="mb-2 text-xs text-semantic-danger">{error}</p>}
        <div className="flex justify-end gap-2">
          <button
            type="button"
            className="rounded-lg border border-edge px-3 py-1.5 text-xs"
            onClick={onClose}
          >
            Cancelar
          </button>
          <button
            type="button"
            disabled={saving || !trimmed}
            className="rounded-lg bg-accent px-3 py-1.5 text-xs text-white disabled:opacity-50"
            onClick={() => void save()}
          >
            {saving ? 'Guardando…' : 'Guardar'}
          </button>
        </div>
      </div>
    </div>
  );
}
