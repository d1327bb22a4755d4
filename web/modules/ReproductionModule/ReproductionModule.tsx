import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Download, RefreshCw, Settings, Upload } from 'lucide-react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { farmToday } from '@/core/farmDay';
import { ToastContainer } from '@/ui/notices/ToastContainer';
import { useToast } from '@/ui/notices/useToast';
import {
  getReproductionDashboard,
  loadReproductionFemales,
  reopenReproductionCycle,
  runReproductionBackfill,
} from './services/reproductionService';
import {
  loadActivePregnancies,
  loadLatestPalpations,
  loadPalpationLog,
  type LatestPalpation,
  type PalpationLogEntry,
  type PregnancyRecord,
} from './services/palpationService';
import { computePopulationStats } from './services/reproductionPopulationStats';
import {
  activePregnancyByMother,
  animalLabels,
  animalMatches,
  animalsById,
  counted,
  cycleMatches,
  emptyRow,
  femaleLists,
  logEntryMatches,
  openCycleByMother,
  openCycleIdByAnimal,
  pregnantRow,
  undiagnosedRow,
} from './services/screenModel';
import {
  CYCLE_STATUS_LABELS,
  REPRODUCTION_CYCLE_STATUSES,
  type ReproductionAnimal,
  type ReproductionDashboardItem,
  type ReproductionEventType,
} from './services/reproductionTypes';
import { BulkPregnancyEntry } from './bulk/BulkPregnancyEntry';
import { ReproductionCycleCard } from './components/ReproductionCycleCard';
import { FemaleStatusList } from './components/FemaleStatusList';
import { PalpationLogPanel } from './components/PalpationLogPanel';
import { ReproductionEventModal } from './components/ReproductionEventModal';
import { ReproductionParametersPanel } from './components/ReproductionParametersPanel';
import { Button } from './components/pieces';
import { failureText } from '@/ui/notices/failureText';
import { LoadFailure } from '@/ui/notices/LoadFailure';

const ReproductionKpisTab = lazy(() => import('./components/ReproductionKpisTab'));
const ReproductionReportDialog = lazy(() =>
  import('./report/ReproductionReportDialog').then((m) => ({ default: m.ReproductionReportDialog })),
);

type TabKey = 'ciclos' | 'prenadas' | 'vacias' | 'por_diagnosticar' | 'historial' | 'kpis';

const EMPTY_STATES: Record<Exclude<TabKey, 'kpis'>, { title: string; text: string; bulk: boolean }> = {
  ciclos: {
    title: 'No hay hembras registradas',
    text: 'Cuando entren nuevos partos veras aqui el seguimiento reproductivo de cada hembra. Tambien puedes cargar las preneces de tu libreta de campo.',
    bulk: true,
  },
  prenadas: {
    title: 'Sin preñadas',
    text: 'Cuando confirmes preñeces (por palpación, servicio o carga de libreta) las verás aquí.',
    bulk: true,
  },
  vacias: {
    title: 'Sin vacías',
    text: 'Las hembras con última palpación negativa aparecerán aquí. Cárgalas desde tu libreta de campo.',
    bulk: false,
  },
  por_diagnosticar: {
    title: 'Todo el hato diagnosticado',
    text: 'No quedan hembras sin preñez ni vacío confirmado. Cuando registres vacas nuevas o haya hembras sin palpar las verás aquí.',
    bulk: true,
  },
  historial: {
    title: 'Sin historial disponible',
    text: 'Aun no existen ciclos cerrados o registros historicos para esta consulta.',
    bulk: false,
  },
};

/** Reproduction: each female's postpartum cycle, the pregnant, empty and undiagnosed lists. */
export default function ReproductionModule() {
  const { activeHaciendaId } = useHacienda();
  const toast = useToast();
  const [tab, setTab] = useState<TabKey>('ciclos');
  const [items, setItems] = useState<ReproductionDashboardItem[]>([]);
  const [females, setFemales] = useState<ReproductionAnimal[]>([]);
  const [pregnancies, setPregnancies] = useState<PregnancyRecord[]>([]);
  const [palpations, setPalpations] = useState<Map<string, LatestPalpation>>(new Map());
  const [log, setLog] = useState<PalpationLogEntry[]>([]);
  const [query, setQuery] = useState('');
  const [status, setStatus] = useState('all');
  const [loading, setLoading] = useState(true);
  // Set when a read of the screen failed: its figures and lists are then unknown, not zero.
  const [failure, setFailure] = useState<unknown>(null);
  const [selected, setSelected] = useState<{ id: string; type: ReproductionEventType } | null>(null);
  const [parametersOpen, setParametersOpen] = useState(false);
  const [backfilling, setBackfilling] = useState(false);
  const [reportOpen, setReportOpen] = useState(false);
  const [bulkOpen, setBulkOpen] = useState(false);
  const sequence = useRef(0);
  const backfillRunning = useRef(false);

  const loadData = useCallback(async () => {
    const mine = ++sequence.current;
    setLoading(true);
    const includeClosed = tab === 'historial' || tab === 'kpis';
    try {
      // Every read feeds the counts and the lists: one that fails leaves them unknown.
      const [dashboard, loadedFemales, loadedPregnancies, loadedPalpations, loadedLog] = await Promise.all([
        getReproductionDashboard(includeClosed),
        loadReproductionFemales(),
        loadActivePregnancies(),
        loadLatestPalpations(),
        tab === 'historial' ? loadPalpationLog() : Promise.resolve([]),
      ]);
      if (mine !== sequence.current) return;
      setItems(dashboard);
      setFemales(loadedFemales);
      setPregnancies(loadedPregnancies);
      setPalpations(loadedPalpations);
      setLog(loadedLog);
      setFailure(null);
    } catch (error) {
      if (mine !== sequence.current) return;
      console.error('[ReproductionModule] loadData error:', error);
      setFailure(error ?? new Error());
    } finally {
      if (mine === sequence.current) setLoading(false);
    }
  }, [tab]);

  useEffect(() => {
    void loadData();
  }, [loadData, activeHaciendaId]);

  const openCycles = useMemo(() => openCycleByMother(items), [items]);
  const openCycleIds = useMemo(() => openCycleIdByAnimal(items), [items]);
  const pregnancyByMother = useMemo(() => activePregnancyByMother(pregnancies), [pregnancies]);
  const population = useMemo(
    () => computePopulationStats(items, pregnancies, palpations),
    [items, pregnancies, palpations],
  );
  const byId = useMemo(() => animalsById(females, items), [females, items]);
  const lists = useMemo(() => femaleLists(population, byId), [population, byId]);
  const labels = useMemo(() => animalLabels(females, items, log), [females, items, log]);
  const rowInputs = useMemo(
    () => ({ openCycles, pregnancies: pregnancyByMother, palpations, today: farmToday() }),
    [openCycles, pregnancyByMother, palpations],
  );

  const selectedItem = selected ? items.find((item) => item.id === selected.id) : undefined;
  useEffect(() => {
    if (selected && !loading && !selectedItem) setSelected(null);
  }, [selected, selectedItem, loading]);

  const reopen = async (item: ReproductionDashboardItem) => {
    const answer = window.prompt('¿Por qué reabres este ciclo? (queda en el historial)', '');
    if (answer === null) return;
    const reason = answer.trim();
    if (reason.length < 3) {
      toast.error('La razón debe tener al menos 3 caracteres.');
      return;
    }
    try {
      const result = await reopenReproductionCycle(item.id, reason);
      toast.success(
        result.reopened
          ? 'Ciclo reabierto. Quedó registrado en el historial del animal.'
          : result.message || 'El ciclo ya estaba abierto.',
      );
      void loadData();
    } catch (failure) {
      toast.error(failureText(failure, 'No se pudo reabrir el ciclo. Vuelve a intentarlo.'));
    }
  };

  const backfill = async () => {
    if (backfillRunning.current) return;
    backfillRunning.current = true;
    setBackfilling(true);
    try {
      const synced = await runReproductionBackfill();
      toast.success(`Sincronizacion completa. ${synced} parto(s) procesado(s).`);
      void loadData();
    } catch (failure) {
      toast.error(failureText(failure, 'No se pudo sincronizar. Vuelve a intentarlo.'));
    } finally {
      backfillRunning.current = false;
      setBackfilling(false);
    }
  };

  const openCards = items.filter(
    (item) => item.cycle_status !== 'cerrada' && cycleMatches(item, query, status),
  );
  const closedCards = items.filter(
    (item) => item.cycle_status === 'cerrada' && cycleMatches(item, query, status),
  );
  const shownLog = log.filter((entry) => logEntryMatches(labels.get(entry.animal_id), query));
  const pregnantRows = lists.pregnant
    .filter((a) => animalMatches(a, query))
    .map((a) => pregnantRow(a, rowInputs));
  const emptyRows = lists.empty.filter((a) => animalMatches(a, query)).map((a) => emptyRow(a, rowInputs));
  const undiagnosedRows = lists.undiagnosed
    .filter((a) => animalMatches(a, query))
    .map((a) => undiagnosedRow(a, rowInputs));
  const inCycle = (list: ReproductionAnimal[]) => list.filter((animal) => openCycles.has(animal.id)).length;

  const known = failure == null;
  const tabs: [TabKey, string, number | null][] = [
    ['ciclos', 'Hembras registradas', known ? population.population : null],
    ['prenadas', 'Preñadas', known ? lists.pregnant.length : null],
    ['vacias', 'Vacías', known ? lists.empty.length : null],
    ['por_diagnosticar', 'Por diagnosticar', known ? lists.undiagnosed.length : null],
    ['historial', 'Historial', null],
    ['kpis', 'KPIs', null],
  ];
  const shownCount: Record<Exclude<TabKey, 'kpis'>, string> = {
    ciclos: counted(openCards.length, 'ciclo', 'ciclos'),
    historial: counted(closedCards.length, 'ciclo', 'ciclos'),
    prenadas: counted(pregnantRows.length, 'preñada', 'preñadas'),
    vacias: counted(emptyRows.length, 'vacía', 'vacías'),
    por_diagnosticar: counted(undiagnosedRows.length, 'hembra', 'hembras'),
  };

  const eventCallbacks = {
    onEvent: (item: ReproductionDashboardItem, type: ReproductionEventType) =>
      setSelected({ id: item.id, type }),
    onReopen: (item: ReproductionDashboardItem) => void reopen(item),
  };

  const emptyState = (key: Exclude<TabKey, 'kpis'>) => (
    <div data-testid="empty-state" className="rounded-xl border border-dashed border-edge p-8 text-center">
      <h3 className="text-base font-semibold text-content">{EMPTY_STATES[key].title}</h3>
      <p className="mx-auto mt-1 max-w-xl text-sm text-content-muted">{EMPTY_STATES[key].text}</p>
      {EMPTY_STATES[key].bulk && (
        <div className="mt-3 flex justify-center">
          <Button onClick={() => setBulkOpen(true)}>Cargar preñeces</Button>
        </div>
      )}
    </div>
  );

  const body = () => {
    if (loading)
      return [0, 1, 2].map((n) => <div key={n} className="h-32 animate-pulse rounded-xl bg-surface-hover" />);
    if (tab === 'ciclos') {
      if (!openCards.length) return emptyState('ciclos');
      return (
        <>
          <p className="text-sm text-content-muted">
            Vista de seguimiento: las hembras con ciclo posparto activo. El total registrado en el programa (
            {population.population}) se reparte en Preñadas, Vacías y Por diagnosticar.
          </p>
          <div className="grid gap-3 lg:grid-cols-2">
            {openCards.map((item) => (
              <ReproductionCycleCard key={item.id} item={item} {...eventCallbacks} />
            ))}
          </div>
        </>
      );
    }
    if (tab === 'prenadas')
      return pregnantRows.length ? (
        <FemaleStatusList
          title="Preñadas"
          subtitle="Todas las hembras preñadas del hato (con o sin ciclo). Las que tienen ciclo también aparecen en «Ciclos»."
          rows={pregnantRows}
          action={{ label: 'Cargar preñeces', onClick: () => setBulkOpen(true) }}
        />
      ) : (
        emptyState('prenadas')
      );
    if (tab === 'vacias')
      return emptyRows.length ? (
        <FemaleStatusList
          title="Vacías"
          subtitle="Todas las hembras con última palpación negativa, tengan ciclo o no. Candidatas a re-servicio."
          rows={emptyRows}
        />
      ) : (
        emptyState('vacias')
      );
    if (tab === 'por_diagnosticar')
      return undiagnosedRows.length ? (
        <FemaleStatusList
          title="Por diagnosticar"
          subtitle="Hembras registradas con ciclo abierto que aún no tienen diagnóstico (sin palpar). Es tu lista de trabajo — se vacía a medida que palpas."
          rows={undiagnosedRows}
          action={{ label: 'Cargar preñeces', onClick: () => setBulkOpen(true) }}
        />
      ) : (
        emptyState('por_diagnosticar')
      );
    if (!shownLog.length && !closedCards.length) return emptyState('historial');
    return (
      <>
        {shownLog.length > 0 && <PalpationLogPanel entries={shownLog} labels={labels} />}
        <div className="grid gap-3 lg:grid-cols-2">
          {closedCards.map((item) => (
            <ReproductionCycleCard key={item.id} item={item} {...eventCallbacks} />
          ))}
        </div>
      </>
    );
  };

  return (
    <div className="flex flex-col gap-4 p-4">
      <header className="flex flex-col gap-3">
        <span className="w-fit rounded-full bg-accent/15 px-2 py-0.5 text-xs font-medium text-accent">
          Salud reproductiva
        </span>
        <h1 className="text-2xl font-semibold text-content">Reproduccion</h1>
        <p className="text-sm text-content-muted">
          Sigue cada ciclo desde el posparto hasta la confirmacion de preñez, con alertas operativas y
          registro rapido de eventos.
        </p>
        <div className="flex flex-wrap gap-2">
          <Button
            onClick={() => setBulkOpen(true)}
            title="Cargar preñeces desde la libreta de campo (crea fichas faltantes)"
          >
            <Upload size={14} /> Cargar preñeces
          </Button>
          <Button onClick={() => setReportOpen(true)} disabled={items.length === 0}>
            <Download size={14} /> Exportar
          </Button>
          <Button onClick={() => void loadData()}>
            <RefreshCw size={14} /> Actualizar
          </Button>
          <Button
            onClick={() => void backfill()}
            disabled={backfilling}
            title="Crear ciclos reproductivos faltantes para partos ya registrados"
          >
            {backfilling ? 'Procesando...' : 'Crear ciclos faltantes'}
          </Button>
          <Button onClick={() => setParametersOpen(true)} title="Parametros reproductivos">
            <Settings size={14} />
          </Button>
        </div>
        <nav role="tablist" className="flex flex-wrap gap-1 border-b border-edge">
          {tabs.map(([key, label, count]) => (
            <button
              key={key}
              type="button"
              role="tab"
              aria-selected={tab === key}
              onClick={() => setTab(key)}
              className={`px-3 py-2 text-sm font-medium ${
                tab === key ? 'border-b-2 border-accent text-accent' : 'text-content-muted hover:text-content'
              }`}
            >
              {label}
              {count !== null && (
                <span className="ml-1.5 rounded-full bg-surface-hover px-1.5 text-xs">{count}</span>
              )}
            </button>
          ))}
        </nav>
      </header>

      {failure != null && !loading ? (
        <LoadFailure title="No se pudo cargar la reproducción" failure={failure} onRetry={loadData} />
      ) : tab === 'kpis' ? (
        <Suspense fallback={<p className="p-6 text-sm text-content-muted">Cargando KPIs...</p>}>
          <ReproductionKpisTab items={items} loading={loading} population={population} />
        </Suspense>
      ) : (
        <>
          <div className="grid grid-cols-2 gap-3">
            {(
              [
                ['Preñadas', lists.pregnant],
                ['Vacías', lists.empty],
              ] as const
            ).map(([title, list]) => (
              <div
                key={title}
                data-testid="stat-card"
                className="rounded-xl border border-edge bg-surface-card p-4"
              >
                <p className="text-sm text-content-muted">{title}</p>
                <p className="text-2xl font-semibold text-content">{list.length}</p>
                <p className="text-xs text-content-muted">
                  {inCycle([...list])} en ciclo · {Math.max(0, list.length - inCycle([...list]))} sin ciclo
                </p>
              </div>
            ))}
          </div>
          <div className="flex flex-wrap items-center gap-2">
            <input
              className="min-w-[14rem] flex-1 rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content"
              placeholder="Buscar por codigo o nombre..."
              value={query}
              onChange={(e) => setQuery(e.target.value)}
            />
            {(tab === 'ciclos' || tab === 'historial') && (
              <select
                aria-label="Estado"
                className="rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content"
                value={status}
                onChange={(e) => setStatus(e.target.value)}
              >
                <option value="all">Todos los estados</option>
                {REPRODUCTION_CYCLE_STATUSES.map((value) => (
                  <option key={value} value={value}>
                    {CYCLE_STATUS_LABELS[value]}
                  </option>
                ))}
              </select>
            )}
            {(query || status !== 'all') && (
              <Button
                onClick={() => {
                  setQuery('');
                  setStatus('all');
                }}
              >
                Limpiar
              </Button>
            )}
            <span className="text-sm text-content-muted">{shownCount[tab]}</span>
          </div>
          {body()}
        </>
      )}

      {selected && selectedItem && (
        <ReproductionEventModal
          item={selectedItem}
          initialEventType={selected.type}
          onClose={() => setSelected(null)}
          onSaved={() => {
            setSelected(null);
            void loadData();
          }}
          onError={(message) => toast.error(message)}
        />
      )}
      {parametersOpen && (
        <ReproductionParametersPanel
          onClose={() => setParametersOpen(false)}
          onSaved={(message) => {
            toast.success(message);
            setParametersOpen(false);
            void loadData();
          }}
          onError={(message) => toast.error(message)}
        />
      )}
      <BulkPregnancyEntry
        isOpen={bulkOpen}
        onClose={() => setBulkOpen(false)}
        onComplete={() => void loadData()}
        openCycleIdByAnimal={openCycleIds}
      />
      {reportOpen && (
        <Suspense fallback={null}>
          <ReproductionReportDialog items={items} onClose={() => setReportOpen(false)} />
        </Suspense>
      )}
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </div>
  );
}
