import { lazy, Suspense, useEffect, useMemo, useState } from 'react';
import { motion } from 'framer-motion';
import { Lock, X } from 'lucide-react';
import { useActiveProfile } from '@/access/profiles/profileContext';
import { TeamSection } from '@/access/profiles/panel';
import { LoteManagerPanel } from '@/core/lotes/LoteManagerPanel';
import { HaciendaProfilePanel } from '@/core/hacienda/profile';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ModuleSettingsPanel } from '../moduleConfig/ModuleSettingsPanel';
import { ConfirmModal, ToastContainer, useConfirm, useToast } from '@/ui/notices';
import { ThemePicker } from '@/ui/theme';
import { EscapeLayerScope, useEscapeLayer } from '@/ui/dialogs';
import { IconCredits, UpdatePanel } from '@/platform/updates';
import { DataManagementPanel } from '@/data/DataManagementPanel';
import { MODULE_PERMISSION_LABELS } from './permissionAreaLabels';
import { defaultSection, visibleSections, type SettingsSectionId } from './settingsSections';
import { TrashSection } from './TrashSection';

// The dashboard's module also carries its monthly reports: fetched with its section, not with the shell.
const SituationRoomSettings = lazy(() =>
  import('@/modules/SituationRoom').then((m) => ({ default: m.SituationRoomSettings })),
);

/** Every setting of the page in one dialog; the sections open to a local profile are limited. */
export function SettingsModal({ isOpen, onClose }: { isOpen: boolean; onClose: () => void }) {
  const { activeProfile } = useActiveProfile();
  const { bumpHaciendaVersion } = useHacienda();
  const toast = useToast();
  const confirmation = useConfirm();
  const visible = useMemo(() => visibleSections(activeProfile !== null), [activeProfile]);
  const [selected, setSelected] = useState<SettingsSectionId>(() => defaultSection(visible));

  useEffect(() => {
    if (!visible.some((s) => s.id === selected)) setSelected(defaultSection(visible));
  }, [visible, selected]);

  // Escape closes the settings, unless a dialog opened from them is on top: that one closes first.
  const { layer } = useEscapeLayer(isOpen, onClose);

  if (!isOpen) return null;
  const allowed = visible.some((s) => s.id === selected);

  const panel = () => {
    switch (selected) {
      case 'modules':
        return <ModuleSettingsPanel onSaved={bumpHaciendaVersion} />;
      case 'team':
        return (
          <TeamSection
            onSuccess={toast.success}
            onError={toast.error}
            areaLabels={MODULE_PERMISSION_LABELS}
          />
        );
      case 'lotes':
        return <LoteManagerPanel onSuccess={toast.success} onError={toast.error} />;
      case 'situation':
        return <SituationRoomSettings onSuccess={toast.success} onError={toast.error} />;
      case 'data':
        return (
          <DataManagementPanel
            confirm={confirmation.confirm}
            showSuccess={toast.success}
            showError={toast.error}
          />
        );
      case 'appearance':
        return (
          <div className="h-full space-y-6 overflow-y-auto p-4 md:p-6">
            <ThemePicker />
            <UpdatePanel onClose={onClose} />
            <IconCredits />
          </div>
        );
      case 'profile':
        return (
          <HaciendaProfilePanel
            onOpenTrash={() => setSelected('trash')}
            confirm={confirmation.confirm}
            showSuccess={toast.success}
            showError={toast.error}
          />
        );
      case 'trash':
        return <TrashSection />;
    }
  };
  const scrolling =
    selected === 'team' || selected === 'lotes' || selected === 'trash' || selected === 'profile';

  return (
    <EscapeLayerScope layer={layer}>
      <motion.div
        className="fixed inset-0 z-50 flex items-center justify-center bg-black/70 p-4 backdrop-blur-sm"
        initial={{ opacity: 0 }}
        animate={{ opacity: 1 }}
        onClick={onClose}
        data-testid="settings-backdrop"
      >
        <motion.div
          role="dialog"
          aria-modal="true"
          aria-labelledby="settings-title"
          className="flex h-[90vh] w-full max-w-[56rem] flex-col overflow-hidden rounded-2xl border border-edge bg-surface-main md:flex-row"
          initial={{ scale: 0.9, opacity: 0 }}
          animate={{ scale: 1, opacity: 1 }}
          onClick={(e) => e.stopPropagation()}
        >
          {/* A column on the left from 768 px; above the panel, with the sections in a grid, below. */}
          <div className="relative flex shrink-0 flex-col border-b border-edge bg-surface-sidebar p-3 md:w-56 md:border-b-0 md:border-r md:p-4">
            <h2 id="settings-title" className="pr-24 text-lg font-bold text-content md:pr-0">
              Configuración
            </h2>
            <p className="mb-2 pr-24 text-xs text-content-muted md:mb-4 md:pr-0">
              {activeProfile ? `Sesión de perfil: ${activeProfile.display_name}` : 'Ajustes de la aplicación'}
            </p>
            <nav
              className="grid grid-cols-4 gap-1 md:flex md:flex-1 md:flex-col md:gap-1 md:overflow-y-auto"
              aria-label="Secciones de configuración"
            >
              {visible.map((s) => {
                const Icon = s.icon;
                const on = s.id === selected;
                return (
                  <button
                    key={s.id}
                    type="button"
                    aria-current={on ? 'page' : undefined}
                    onClick={() => setSelected(s.id)}
                    className={`flex min-w-0 flex-col items-center gap-1 rounded-lg border p-1.5 text-center md:w-full md:flex-row md:items-start md:gap-2 md:p-2 md:text-left ${
                      on ? 'border-accent/40 bg-accent/10 text-accent' : 'border-transparent text-content'
                    }`}
                  >
                    <Icon size={16} className="shrink-0 md:mt-0.5" aria-hidden="true" />
                    <span className="min-w-0">
                      <span className="block break-words text-[11px] font-semibold leading-tight md:text-sm">
                        {s.label}
                      </span>
                      <span
                        className={`hidden text-[10px] md:block ${on ? 'text-content-dim' : 'text-content-muted'}`}
                      >
                        {s.description}
                      </span>
                    </span>
                  </button>
                );
              })}
            </nav>
            {activeProfile && (
              <p className="my-3 flex gap-2 rounded-lg border border-semantic-warning/30 bg-semantic-warning/10 p-2 text-xs text-semantic-warning">
                <Lock size={14} className="shrink-0" aria-hidden="true" />
                Solo el dueño de la cuenta puede cambiar el equipo, los datos y los demás ajustes sensibles.
              </p>
            )}
            <button
              type="button"
              className="btn btn-ghost absolute right-3 top-3 md:static md:mt-2"
              onClick={onClose}
            >
              <X size={16} aria-hidden="true" /> Cerrar
            </button>
          </div>
          <div className={`min-w-0 flex-1 ${scrolling ? 'overflow-y-auto p-6' : 'overflow-hidden'}`}>
            {allowed ? (
              <Suspense fallback={null}>{panel()}</Suspense>
            ) : (
              <div className="flex h-full flex-col items-center justify-center p-6 text-center">
                <span className="mb-3 flex h-12 w-12 items-center justify-center rounded-xl bg-semantic-warning/10">
                  <Lock size={22} className="text-semantic-warning" aria-hidden="true" />
                </span>
                <h3 className="mb-1 font-bold text-content">Sólo para el dueño</h3>
                <p className="text-sm text-content-dim">
                  Esta sección la administra el dueño de la cuenta. Si necesitás cambios pedíselos.
                </p>
              </div>
            )}
          </div>
        </motion.div>
      </motion.div>
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
      <ConfirmModal {...confirmation.state} />
    </EscapeLayerScope>
  );
}
