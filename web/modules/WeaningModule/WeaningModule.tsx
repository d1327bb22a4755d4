import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useAnimalFicha } from '@/core/ficha/animalFichaContext';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { RegisterWeaningDialog } from './board/RegisterWeaningDialog';
import {
  countWeaningEntries,
  isoDateShiftedByDays,
  visibleWeaningEntries,
  windowFromField,
  type WeaningBoardFilters,
} from './board/weaningBoardView';
import { WeaningFilters } from './board/WeaningFilters';
import { WeaningHeader } from './board/WeaningHeader';
import { WeaningReportTable } from './board/WeaningReportTable';
import { WeaningExportDialog } from './export/WeaningExportDialog';
import {
  loadWeaningConfig,
  saveWeaningConfig,
  DEFAULT_VISIBILITY_WINDOW_DAYS,
} from './services/weaningConfig';
import { completeWeaning, loadWeaningBoard, syncWeaningActivities } from './services/weaningService';
import type { WeaningBoardEntry } from './services/weaningTypes';
import { failureText } from '@/ui/notices/failureText';
import { LoadFailure } from '@/ui/notices/LoadFailure';

const SAVE_FAILED = 'No se pudo guardar la ventana visible.';
const REGISTER_FAILED = 'No se pudo registrar el destete';

const messageOf = failureText;

// A database error carries its code; the save shows its own words for those, the message otherwise.
const isDatabaseError = (failure: unknown) =>
  typeof failure === 'object' && failure !== null && 'code' in failure && 'details' in failure;

export default function WeaningModule() {
  const { getLogoUrl } = useHacienda();
  const { openFicha } = useAnimalFicha();
  const [items, setItems] = useState<WeaningBoardEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<unknown>(null);
  const [filters, setFilters] = useState<WeaningBoardFilters>(() => ({
    species: 'all',
    sex: 'all',
    dateFrom: isoDateShiftedByDays(-DEFAULT_VISIBILITY_WINDOW_DAYS),
    dateTo: isoDateShiftedByDays(DEFAULT_VISIBILITY_WINDOW_DAYS),
    minDays: '',
    maxDays: '',
  }));
  const [windowField, setWindowField] = useState(String(DEFAULT_VISIBILITY_WINDOW_DAYS));
  const [saving, setSaving] = useState(false);
  const [settingsMessage, setSettingsMessage] = useState<string | null>(null);
  const [exportOpen, setExportOpen] = useState(false);
  const [registering, setRegistering] = useState<string | null>(null);
  const [registrationDate, setRegistrationDate] = useState(() => isoDateShiftedByDays(0));
  const [registrationNotes, setRegistrationNotes] = useState('');
  const [registrationError, setRegistrationError] = useState<string | null>(null);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const setWindowBounds = (days: number) =>
    setFilters((f) => ({ ...f, dateFrom: isoDateShiftedByDays(-days), dateTo: isoDateShiftedByDays(days) }));

  // The stored window is read with the first board; until both are read nothing is shown.
  const configRead = useRef(false);
  const reload = useCallback(async () => {
    setLoading(true);
    setFailure(null);
    try {
      const [entries, config] = await Promise.all([
        loadWeaningBoard(),
        configRead.current ? Promise.resolve(null) : loadWeaningConfig(),
      ]);
      if (!mounted.current) return;
      setItems(entries);
      if (config) {
        configRead.current = true;
        setWindowBounds(config.visibilityWindowDays);
        setWindowField(String(config.visibilityWindowDays));
      }
    } catch (error) {
      if (mounted.current) setFailure(error ?? new Error());
    } finally {
      if (mounted.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    void reload();
  }, [reload]);

  const refresh = useCallback(async () => {
    await syncWeaningActivities().catch(() => undefined);
    await reload();
  }, [reload]);

  const saveWindow = async () => {
    const days = windowFromField(windowField);
    setSaving(true);
    setSettingsMessage(null);
    try {
      const saved = await saveWeaningConfig({ visibilityWindowDays: days });
      if (!mounted.current) return;
      setWindowField(String(saved.visibilityWindowDays));
      setWindowBounds(saved.visibilityWindowDays);
      setSettingsMessage('Ventana visible guardada.');
      void refresh();
    } catch (failure) {
      if (mounted.current)
        setSettingsMessage(isDatabaseError(failure) ? SAVE_FAILED : messageOf(failure, SAVE_FAILED));
    } finally {
      if (mounted.current) setSaving(false);
    }
  };

  const openRegistration = (eventId: string) => {
    setRegistering(eventId);
    setRegistrationDate(isoDateShiftedByDays(0));
    setRegistrationNotes('');
    setRegistrationError(null);
  };

  const confirmRegistration = async () => {
    if (!registering) return;
    setRegistrationError(null);
    try {
      await completeWeaning(registering, registrationDate, registrationNotes);
      if (!mounted.current) return;
      setRegistering(null);
      setRegistrationNotes('');
      setRegistrationDate(isoDateShiftedByDays(0));
      void refresh();
    } catch (failure) {
      // The dialog stays open with what was typed, and says why.
      if (mounted.current) setRegistrationError(messageOf(failure, REGISTER_FAILED));
    }
  };

  const visible = useMemo(() => visibleWeaningEntries(items, filters), [items, filters]);
  const counts = useMemo(() => countWeaningEntries(visible), [visible]);

  return (
    <div className="space-y-4 p-4">
      <WeaningHeader
        counts={failure != null ? null : counts}
        windowField={windowField}
        onRefresh={() => void refresh()}
        onExport={() => setExportOpen(true)}
        exportDisabled={visible.length === 0}
      />
      <WeaningFilters
        filters={filters}
        onChange={(patch) => setFilters((f) => ({ ...f, ...patch }))}
        windowField={windowField}
        onWindowField={setWindowField}
        saving={saving}
        onSaveWindow={() => void saveWindow()}
        settingsMessage={settingsMessage}
      />
      {failure != null ? (
        <LoadFailure title="No se pudieron cargar los destetes" failure={failure} onRetry={reload} />
      ) : loading ? (
        <p className="p-4 text-sm text-content-muted">Cargando destetes...</p>
      ) : (
        <WeaningReportTable
          entries={visible}
          dateFrom={filters.dateFrom}
          dateTo={filters.dateTo}
          windowField={windowField}
          logoUrl={getLogoUrl()}
          onOpenAnimal={(id, code) => openFicha(id, { code })}
          onRegister={openRegistration}
        />
      )}
      {registering && (
        <RegisterWeaningDialog
          date={registrationDate}
          notes={registrationNotes}
          error={registrationError}
          onDate={setRegistrationDate}
          onNotes={setRegistrationNotes}
          onCancel={() => {
            setRegistering(null);
            setRegistrationError(null);
          }}
          onConfirm={() => void confirmRegistration()}
        />
      )}
      {exportOpen && (
        <WeaningExportDialog
          entries={visible}
          dateFrom={filters.dateFrom}
          dateTo={filters.dateTo}
          onClose={() => setExportOpen(false)}
        />
      )}
    </div>
  );
}
