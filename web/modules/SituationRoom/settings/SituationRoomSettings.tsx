// The "situation" section of the settings: which layers and cards the dashboard shows, per user.
import { useEffect, useState } from 'react';
import { AlertTriangle, BarChart3, Check, LayoutDashboard, Trophy } from 'lucide-react';
import { ALERT_LABELS, KPI_LABELS, RANKING_LABELS, type SituationLabel } from './situationLabels';
import {
  DEFAULT_SITUATION_ROOM_CONFIG,
  SITUATION_OP_MODES,
  readSituationRoomConfig,
  saveSituationRoomConfig,
  type SituationRoomConfig,
} from './situationRoomConfig';
import { SettingsLayerSection } from './SettingsLayerSection';
import { failureText } from '@/ui/notices/failureText';

type Layer = 'alerts' | 'kpis' | 'rankings';

export function SituationRoomSettings({
  onSuccess,
  onError,
}: {
  onSuccess: (message: string) => void;
  onError: (message: string) => void;
}) {
  const [draft, setDraft] = useState<SituationRoomConfig>(DEFAULT_SITUATION_ROOM_CONFIG);
  const [saved, setSaved] = useState<SituationRoomConfig>(DEFAULT_SITUATION_ROOM_CONFIG);
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  // A record that could not be read is never overwritten with the defaults shown in its place.
  const [loadError, setLoadError] = useState<string | null>(null);

  useEffect(() => {
    let alive = true;
    void readSituationRoomConfig().then(({ config, error }) => {
      if (!alive) return;
      setDraft(config);
      setSaved(config);
      setLoadError(error ?? null);
      setLoading(false);
    });
    return () => {
      alive = false;
    };
  }, []);

  if (loading) return <p className="p-6 text-sm text-content-muted">Cargando configuración…</p>;

  const dirty = JSON.stringify(draft) !== JSON.stringify(saved);
  const canSave = dirty && !saving && loadError === null;

  const setLayer = (layer: Layer, value: boolean) =>
    setDraft((d) => ({ ...d, layers: { ...d.layers, [layer]: value } }));
  const setItem = (layer: Layer, key: string, value: boolean) =>
    setDraft((d) => ({ ...d, [layer]: { ...d[layer], [key]: value } }));
  const items = (layer: Layer, labels: Record<string, SituationLabel>) =>
    Object.entries(labels).map(([key, label]) => ({
      key,
      label: label.title,
      hint: label.hint,
      enabled: Boolean((draft[layer] as Record<string, unknown>)[key]),
      onToggle: (value: boolean) => setItem(layer, key, value),
    }));

  const save = async () => {
    setSaving(true);
    try {
      await saveSituationRoomConfig(draft);
      setSaved(draft);
      onSuccess('Configuración de Situation Room guardada');
    } catch (error) {
      onError(failureText(error, 'No se pudo guardar. Vuelve a intentarlo.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="flex h-full flex-col">
      <div className="flex-1 space-y-5 overflow-y-auto p-4 md:p-6">
        <div>
          <h3 className="flex items-center gap-2 text-lg font-bold text-content">
            <LayoutDashboard size={18} aria-hidden="true" /> Situation Room
          </h3>
          <p className="text-sm text-content-muted">
            Elegí qué widgets ves en el dashboard de inicio. Los toggles son por usuario y se sincronizan
            entre dispositivos.
          </p>
        </div>
        {loadError !== null && (
          <p
            role="alert"
            className="rounded-lg border border-semantic-danger/30 bg-semantic-danger/10 p-3 text-sm text-semantic-danger"
          >
            No se pudo leer tu configuración guardada: {loadError}. Se muestran los valores por defecto y no
            se puede guardar hasta que se lea bien; cerrá y volvé a abrir esta sección para reintentar.
          </p>
        )}
        <section>
          <h4 className="mb-2 text-sm font-semibold text-content">Modo de operación por defecto</h4>
          <div className="grid grid-cols-3 gap-2" role="group" aria-label="Modo de operación por defecto">
            {SITUATION_OP_MODES.map((mode) => {
              const on = draft.default_op_mode === mode;
              return (
                <button
                  key={mode}
                  type="button"
                  aria-pressed={on}
                  onClick={() => setDraft((d) => ({ ...d, default_op_mode: mode }))}
                  className={`rounded-lg border px-3 py-2 text-sm font-medium capitalize ${
                    on ? 'border-accent bg-accent text-white' : 'border-edge text-content'
                  }`}
                >
                  {mode === 'mixto' ? 'Todo' : mode}
                </button>
              );
            })}
          </div>
          <p className="mt-2 text-xs text-content-muted">
            Al entrar al dashboard arrancás en este modo. Podés cambiarlo en vivo desde el topbar.
          </p>
        </section>
        <SettingsLayerSection
          icon={<AlertTriangle size={18} className="text-semantic-warning" aria-hidden="true" />}
          title="Capa 1 · Alertas"
          description="Lo que requiere acción hoy. Se recomienda dejarlo encendido."
          enabled={Boolean(draft.layers.alerts)}
          onToggle={(v) => setLayer('alerts', v)}
          items={items('alerts', ALERT_LABELS)}
        />
        <SettingsLayerSection
          icon={<BarChart3 size={18} className="text-accent" aria-hidden="true" />}
          title="Capa 2 · KPIs"
          description="Indicadores del negocio con sparkline y ring de progreso vs. meta."
          enabled={Boolean(draft.layers.kpis)}
          onToggle={(v) => setLayer('kpis', v)}
          items={items('kpis', KPI_LABELS)}
        />
        <SettingsLayerSection
          icon={<Trophy size={18} className="text-semantic-success" aria-hidden="true" />}
          title="Capa 3 · Rankings"
          description="Top 7 por categoría. Algunos rankings solo aplican en ciertos modos (ej. GDP ceba solo en modo ceba o mixto)."
          enabled={Boolean(draft.layers.rankings)}
          onToggle={(v) => setLayer('rankings', v)}
          items={items('rankings', RANKING_LABELS)}
        />
      </div>
      <footer className="flex shrink-0 items-center gap-3 border-t border-edge bg-surface-main p-4">
        <button
          type="button"
          className="btn btn-ghost text-sm"
          onClick={() => setDraft(structuredClone(DEFAULT_SITUATION_ROOM_CONFIG))}
        >
          Restaurar valores por defecto
        </button>
        <span className="flex-1" />
        {dirty && <span className="text-xs text-semantic-warning">Cambios sin guardar</span>}
        <button
          type="button"
          disabled={!canSave}
          onClick={() => void save()}
          className={`flex items-center gap-1 rounded-lg px-4 py-2 text-sm font-semibold ${
            canSave ? 'bg-accent text-white' : 'cursor-not-allowed bg-surface-hover text-content-muted'
          }`}
        >
          <Check size={16} aria-hidden="true" /> {saving ? 'Guardando…' : 'Guardar cambios'}
        </button>
      </footer>
    </div>
  );
}
