// The milk weighing screen: the herd card, the day's control sheet, the lactations and the
// history of weighings, with the dialogs that record weighings and open or dry off lactations.
import { useCallback, useEffect, useRef, useState } from 'react';
import { Loader2 } from 'lucide-react';
import { useAnimalFicha } from '@/core/ficha/animalFichaContext';
import { farmToday } from '@/core/farmDay';
import { ConfirmModal } from '@/ui/notices/ConfirmModal';
import { LoadFailure } from '@/ui/notices/LoadFailure';
import { ToastContainer } from '@/ui/notices/ToastContainer';
import { useConfirm } from '@/ui/notices/useConfirm';
import { useToast } from '@/ui/notices/useToast';
import { useControlSheetAutosave, type PendingChange } from './hooks/useControlSheetAutosave';
import { useFemaleSearch } from './hooks/useFemaleSearch';
import {
  createLactation,
  deleteLactation,
  deleteWeighing,
  dryOffLactation,
  getMilkAnimalDashboard,
  getMilkHerdSummary,
  loadActiveLactations,
  loadAnimalWeighings,
  loadControlRows,
  loadLactations,
  loadMilkDailyTotals,
  loadWeighingsByRange,
  saveWeighing,
  updateLactation,
} from './services/milkWeighingService';
import { localDaysBefore } from './services/milkScreenModel';
import {
  EMPTY_HERD_SUMMARY,
  type ActiveLactation,
  type LactationPeriod,
  type MilkAnimalDashboardRow,
  type MilkControlRow,
  type MilkDailyTotal,
  type MilkHerdSummary,
  type MilkRangeRecord,
  type MilkWeighingRecord,
} from './services/milkTypes';
import { MilkHerdCard } from './components/MilkHerdCard';
import { MilkControlSheet } from './components/MilkControlSheet';
import { LactationsTab, type LactationFilter, type ListedLactation } from './components/LactationsTab';
import { MilkHistoryTab, type HistorySpecies, type MilkExportMode } from './components/MilkHistoryTab';
import { MilkWeighingForm, type EditedWeighing, type PresetAnimal } from './components/MilkWeighingForm';
import { LactationForm, type LactationDraft } from './components/LactationForm';
import { DryOffDialog } from './components/DryOffDialog';
import { saveFile } from '@/platform/bridge';
import { buildWeighingsCsv, weighingsCsvFileName } from './services/weighingsCsv';
import { MilkControlSheetExport } from './reports/MilkControlSheetExport';
import { MilkHistoryReport } from './reports/MilkHistoryReport';
import { MilkComparisonReport } from './reports/MilkComparisonReport';
import { LactationAnalyticsReport } from './reports/LactationAnalyticsReport';
import { MilkAggregateReport } from './reports/MilkAggregateReport';
import { MilkAnimalProductionExportModal } from './reports/MilkAnimalProductionExportModal';
import { failureText } from '@/ui/notices/failureText';

type TabId = 'hoy' | 'animales' | 'historial';

export const MILK_TABS: { id: TabId; label: string }[] = [
  { id: 'hoy', label: 'Planilla' },
  { id: 'animales', label: 'Animales' },
  { id: 'historial', label: 'Historial' },
];

// The application's own messages as they are; the database's text never reaches the screen.
const messageOf = (error: unknown, fallback: string) => failureText(error, fallback);

type OpenExport =
  | { kind: 'sheet' }
  | { kind: MilkExportMode }
  | { kind: 'animal'; animalId: string; code: string; name: string }
  | null;

interface WeighingDialog {
  preset: PresetAnimal | null;
  record: EditedWeighing | null;
}

export default function MilkWeighingModule() {
  const { openFicha } = useAnimalFicha();
  const toast = useToast();
  const { confirm, state: confirmState } = useConfirm();

  const [tab, setTab] = useState<TabId>('hoy');
  const [summary, setSummary] = useState<MilkHerdSummary>(EMPTY_HERD_SUMMARY);
  const [dashboard, setDashboard] = useState<MilkAnimalDashboardRow[]>([]);
  const [dailyTotals, setDailyTotals] = useState<MilkDailyTotal[]>([]);
  const [actives, setActives] = useState<ActiveLactation[]>([]);
  const [lactations, setLactations] = useState<ListedLactation[]>([]);
  const [filter, setFilter] = useState<LactationFilter>('active');
  const [expanded, setExpanded] = useState<string | null>(null);
  const [panelRecords, setPanelRecords] = useState<MilkWeighingRecord[]>([]);
  const [sheetDate, setSheetDate] = useState(farmToday);
  // The rows with the date they were loaded for: typing goes to the rows the user sees.
  const [sheet, setSheet] = useState<{ date: string; rows: MilkControlRow[] }>(() => ({
    date: farmToday(),
    rows: [],
  }));
  const [range, setRange] = useState(() => ({ from: localDaysBefore(farmToday(), 30), to: farmToday() }));
  const [species, setSpecies] = useState<HistorySpecies>('all');
  const [history, setHistory] = useState<MilkRangeRecord[]>([]);
  const [loading, setLoading] = useState(true);
  const [ready, setReady] = useState(false);
  const [loadFailure, setLoadFailure] = useState<unknown>(null);

  const [weighingDialog, setWeighingDialog] = useState<WeighingDialog | null>(null);
  const [lactationDialog, setLactationDialog] = useState<{ lactation: LactationPeriod | null } | null>(null);
  const femaleSearch = useFemaleSearch();
  const [dryOffId, setDryOffId] = useState<string | null>(null);
  const [dryOffDate, setDryOffDate] = useState(farmToday);
  const [dryOffNotes, setDryOffNotes] = useState('');
  const [openExport, setOpenExport] = useState<OpenExport>(null);

  // What the loads read without being re-created on every change.
  const live = useRef({ tab, sheetDate, expanded, range, species, actives });
  live.current = { tab, sheetDate, expanded, range, species, actives };

  const openAnimal = useCallback(
    (animalId: string, code: string) => openFicha(animalId, { code }),
    [openFicha],
  );

  const refreshFigures = useCallback(async () => {
    try {
      const [s, d] = await Promise.all([getMilkHerdSummary(), getMilkAnimalDashboard()]);
      setSummary(s);
      setDashboard(d);
    } catch (error) {
      console.error('refreshFigures error:', error);
    }
  }, []);

  const onRowSaved = useCallback((date: string, animalId: string, values: PendingChange) => {
    setSheet((current) => {
      if (current.date !== date) return current;
      const rows = current.rows.map((r) => {
        if (r.animal_id !== animalId) return r;
        const next = { ...r, ...values } as MilkControlRow;
        return { ...next, total_liters: (next.am_liters ?? 0) + (next.pm_liters ?? 0) };
      });
      return { date, rows };
    });
  }, []);

  const autosave = useControlSheetAutosave(sheet.rows, sheet.date, refreshFigures, onRowSaved);
  const { flush } = autosave;

  /** The full load; answers the active lactations it stored, or null when it failed. */
  const fullLoad = useCallback(async (): Promise<ActiveLactation[] | null> => {
    setLoading(true);
    setLoadFailure(null);
    try {
      const today = farmToday();
      const [d, t, s, a] = await Promise.all([
        getMilkAnimalDashboard(),
        loadMilkDailyTotals(localDaysBefore(today, 30), today),
        getMilkHerdSummary(),
        loadActiveLactations(),
      ]);
      setDashboard(d);
      setDailyTotals(t);
      setSummary(s);
      setActives(a);
      return a;
    } catch (error) {
      setLoadFailure(error ?? new Error());
      return null;
    } finally {
      setLoading(false);
      setReady(true);
    }
  }, []);

  // Typed values are saved before the rows they were typed on are replaced.
  const loadSheet = useCallback(
    async (date: string, lactationsNow?: ActiveLactation[] | null) => {
      try {
        await flush();
        const rows = await loadControlRows(date, lactationsNow ?? live.current.actives);
        if (date === live.current.sheetDate) setSheet({ date, rows });
      } catch (error) {
        console.error('loadControlData error:', error);
      }
    },
    [flush],
  );

  const loadLactationList = useCallback(async (lactationsNow?: ActiveLactation[] | null) => {
    try {
      const active = lactationsNow ?? live.current.actives;
      const byAnimal = new Map(active.map((a) => [a.animal_id, a]));
      const rows = await loadLactations();
      setLactations(
        rows.map((l) => {
          const a = byAnimal.get(l.animal_id);
          return {
            ...l,
            animal_code: a ? a.animal_code : l.animal_id.slice(0, 8),
            animal_name: a ? a.animal_name : null,
          };
        }),
      );
    } catch (error) {
      console.error('loadLactaciones error:', error);
    }
  }, []);

  const loadPanel = useCallback(async (animalId: string | null) => {
    if (!animalId) {
      setPanelRecords([]);
      return;
    }
    try {
      const today = farmToday();
      setPanelRecords(await loadAnimalWeighings(animalId, localDaysBefore(today, 60), today));
    } catch {
      setPanelRecords([]);
    }
  }, []);

  const loadHistory = useCallback(async () => {
    const { range: r, species: s } = live.current;
    try {
      const rows = await loadWeighingsByRange(r.from, r.to, s === 'all' ? null : s);
      // An answer for a range or species changed since must not replace the newer one.
      if (live.current.range === r && live.current.species === s) setHistory(rows);
    } catch (error) {
      console.error('loadHistorial error:', error);
    }
  }, []);

  useEffect(() => {
    void fullLoad();
  }, [fullLoad]);

  useEffect(() => {
    if (tab === 'hoy' && ready) void loadSheet(sheetDate);
    // The sheet reloads when its tab shows or its date changes, not when the lactations do.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [tab, sheetDate, ready]);

  useEffect(() => {
    if (tab === 'animales') void loadLactationList();
  }, [tab, loadLactationList]);

  useEffect(() => {
    if (tab === 'historial') void loadHistory();
  }, [tab, range, species, loadHistory]);

  useEffect(() => {
    void loadPanel(expanded);
  }, [expanded, loadPanel]);

  // Every lactation change reloads the sheet when it shows: a new lactation is a new row, an
  // edited calving date a new DEL, a deleted or dried lactation a row gone.
  const afterLactationChange = async (withSheet: boolean) => {
    const fresh = await fullLoad();
    if (withSheet && live.current.tab === 'hoy') await loadSheet(live.current.sheetDate, fresh);
    await loadLactationList(fresh);
  };

  const afterWeighingChange = async (animalId: string | null) => {
    const { tab: t, sheetDate: d, expanded: e } = live.current;
    if (t === 'hoy') await loadSheet(d);
    if (e && (animalId === null || animalId === e)) await loadPanel(e);
    if (t === 'historial') await loadHistory();
    await refreshFigures();
  };

  /** Null once saved; otherwise why not, for the form to show beside its fields. */
  const saveWeighingFromForm = async (record: MilkWeighingRecord): Promise<string | null> => {
    try {
      await saveWeighing(record);
    } catch (error) {
      return messageOf(error, 'No se pudo guardar el pesaje. Revisa los datos e inténtalo de nuevo.');
    }
    setWeighingDialog(null);
    await afterWeighingChange(record.animal_id);
    return null;
  };

  const removeWeighing = async (recordId: string) => {
    const ok = await confirm({
      title: 'Eliminar Pesaje',
      message: '¿Eliminar este registro de pesaje? Esta acción no se puede deshacer.',
      confirmText: 'Eliminar',
      cancelText: 'Cancelar',
      type: 'danger',
    });
    if (!ok) return;
    try {
      await deleteWeighing(recordId);
    } catch (error) {
      toast.error(messageOf(error, 'Error al eliminar'));
      return;
    }
    await afterWeighingChange(null);
  };

  const removeLactation = async (lactation: ListedLactation) => {
    const ok = await confirm({
      title: 'Eliminar Lactación',
      message:
        '¿Eliminar este período de lactancia y todos sus registros de pesaje? Esta acción no se puede deshacer.',
      confirmText: 'Eliminar',
      cancelText: 'Cancelar',
      type: 'danger',
    });
    if (!ok) return;
    try {
      await deleteLactation(lactation.id);
    } catch (error) {
      toast.error(messageOf(error, 'Error al eliminar la lactación'));
      return;
    }
    await afterLactationChange(true);
  };

  const closeLactationDialog = () => {
    setLactationDialog(null);
    femaleSearch.clear();
  };

  const saveLactationFromForm = async (draft: LactationDraft): Promise<true | string> => {
    const editing = lactationDialog?.lactation;
    try {
      if (editing) {
        await updateLactation(editing.id, {
          calving_date: draft.calvingDate,
          species: draft.species,
          notes: draft.notes,
        });
      } else {
        await createLactation(draft.animalId!, draft.calvingDate, draft.species, draft.notes);
      }
    } catch (error) {
      return messageOf(error, 'No se pudo guardar la lactación. Revisa los datos e inténtalo de nuevo.');
    }
    closeLactationDialog();
    await afterLactationChange(true);
    return true;
  };

  const openDryOff = (lactationId: string) => {
    setDryOffId(lactationId);
    setDryOffDate(farmToday());
    setDryOffNotes('');
  };

  const closeDryOff = () => {
    setDryOffId(null);
    setDryOffNotes('');
    setDryOffDate(farmToday());
  };

  const confirmDryOff = async () => {
    if (!dryOffId) return;
    if (!dryOffDate) {
      toast.error('Fecha de secado: elige el día en que se secó la vaca.');
      return;
    }
    try {
      await dryOffLactation(dryOffId, dryOffDate, dryOffNotes.trim() ? dryOffNotes : null);
    } catch (error) {
      toast.error(messageOf(error, 'No se pudo secar la lactancia. Vuelve a intentarlo.'));
      return;
    }
    closeDryOff();
    await afterLactationChange(true);
  };

  const quickCsv = async () => {
    try {
      const text = buildWeighingsCsv(history);
      await saveFile(weighingsCsvFileName(range.from, range.to), new TextEncoder().encode(text), 'text/csv');
    } catch (error) {
      toast.error(failureText(error, 'No se pudo exportar el CSV. Vuelve a intentarlo.'));
    }
  };

  const closeExport = () => setOpenExport(null);

  const changeTab = async (next: TabId) => {
    if (next === tab) return;
    await flush();
    setTab(next);
  };

  if (loading) {
    return (
      <div className="flex items-center justify-center gap-2 py-20 text-content-muted">
        <Loader2 className="animate-spin" /> Cargando pesaje de leche...
      </div>
    );
  }
  if (loadFailure != null) {
    return (
      <LoadFailure title="No se pudo cargar el pesaje de leche" failure={loadFailure} onRetry={fullLoad} />
    );
  }

  return (
    <div className="flex flex-col gap-4">
      <MilkHerdCard
        summary={summary}
        onRefresh={() => void fullLoad()}
        onNewLactation={() => setLactationDialog({ lactation: null })}
      />
      <div role="tablist" className="flex gap-2">
        {MILK_TABS.map((t) => (
          <button
            key={t.id}
            type="button"
            role="tab"
            aria-selected={tab === t.id}
            onClick={() => void changeTab(t.id)}
            className={`rounded-lg px-4 py-2 text-sm font-medium ${tab === t.id ? 'bg-accent text-white' : 'border border-edge text-content'}`}
          >
            {t.label}
          </button>
        ))}
      </div>

      {tab === 'hoy' && (
        <MilkControlSheet
          date={sheetDate}
          rows={sheet.rows}
          autosave={autosave}
          onDateChange={setSheetDate}
          onFirstLactation={() => setLactationDialog({ lactation: null })}
          onOpenAnimal={openAnimal}
          onDryOff={openDryOff}
          onDeleteRecord={(id) => void removeWeighing(id)}
          onExport={() => setOpenExport({ kind: 'sheet' })}
        />
      )}
      {tab === 'animales' && (
        <LactationsTab
          lactations={lactations}
          filter={filter}
          onFilter={setFilter}
          expandedAnimal={expanded}
          records={panelRecords}
          onToggle={(animalId) => setExpanded((e) => (e === animalId ? null : animalId))}
          onNewLactation={() => setLactationDialog({ lactation: null })}
          onDryOff={(l) => openDryOff(l.id)}
          onEdit={(l) => setLactationDialog({ lactation: l })}
          onDelete={(l) => void removeLactation(l)}
          onOpenAnimal={openAnimal}
          onNewWeighing={(l) =>
            setWeighingDialog({
              preset: { animalId: l.animal_id, code: l.animal_code || l.animal_id, lactationId: l.id },
              record: null,
            })
          }
          onEditWeighing={(record) => {
            const owner = lactations.find((l) => l.animal_id === record.animal_id);
            setWeighingDialog({ preset: null, record: { ...record, animal_code: owner?.animal_code } });
          }}
          onDeleteWeighing={(id) => void removeWeighing(id)}
          onExport={(l) =>
            setOpenExport({
              kind: 'animal',
              animalId: l.animal_id,
              code: l.animal_code,
              name: l.animal_name ?? '',
            })
          }
        />
      )}
      {tab === 'historial' && (
        <MilkHistoryTab
          dashboard={dashboard}
          totals={dailyTotals}
          from={range.from}
          to={range.to}
          species={species}
          records={history}
          onRange={(from, to) => setRange({ from, to })}
          onSpecies={setSpecies}
          onOpenAnimal={openAnimal}
          onEdit={(record) => setWeighingDialog({ preset: null, record })}
          onDelete={(id) => void removeWeighing(id)}
          onExport={(mode) => setOpenExport({ kind: mode })}
          onQuickCsv={() => void quickCsv()}
        />
      )}

      {openExport?.kind === 'sheet' && (
        <MilkControlSheetExport controlRows={sheet.rows} controlDate={sheet.date} onClose={closeExport} />
      )}
      {openExport?.kind === 'history' && (
        <MilkHistoryReport records={history} dateFrom={range.from} dateTo={range.to} onClose={closeExport} />
      )}
      {openExport?.kind === 'comparison' && (
        <MilkComparisonReport
          initialRecords={history}
          initialFromDate={range.from}
          initialToDate={range.to}
          onClose={closeExport}
        />
      )}
      {openExport?.kind === 'lactation' && (
        <LactationAnalyticsReport
          initialRecords={history}
          initialFromDate={range.from}
          initialToDate={range.to}
          onClose={closeExport}
        />
      )}
      {openExport?.kind === 'aggregate' && (
        <MilkAggregateReport
          records={history}
          dateFrom={range.from}
          dateTo={range.to}
          onClose={closeExport}
        />
      )}
      {openExport?.kind === 'animal' && (
        <MilkAnimalProductionExportModal
          animalId={openExport.animalId}
          animalCode={openExport.code}
          animalName={openExport.name}
          onClose={closeExport}
        />
      )}

      {weighingDialog && (
        <MilkWeighingForm
          isOpen
          activeLactations={actives}
          preset={weighingDialog.preset}
          record={weighingDialog.record}
          onSave={saveWeighingFromForm}
          onMissingAnimal={() => toast.error('Selecciona un animal')}
          onClose={() => setWeighingDialog(null)}
        />
      )}
      {lactationDialog && (
        <LactationForm
          isOpen
          lactation={lactationDialog.lactation}
          activeLactations={actives}
          searchText={femaleSearch.text}
          results={femaleSearch.results}
          onSearchText={femaleSearch.change}
          onShowText={femaleSearch.show}
          onSearchFocus={() => void femaleSearch.search('')}
          onSave={saveLactationFromForm}
          onClose={closeLactationDialog}
        />
      )}
      <DryOffDialog
        isOpen={dryOffId !== null}
        date={dryOffDate}
        notes={dryOffNotes}
        onDate={setDryOffDate}
        onNotes={setDryOffNotes}
        onConfirm={confirmDryOff}
        onClose={closeDryOff}
      />
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
      <ConfirmModal {...confirmState} />
    </div>
  );
}
