import { useCallback, useEffect, useMemo, useState } from 'react';
import {
  AlertTriangle,
  ArrowLeft,
  ArrowRight,
  Database,
  Loader2,
  Plus,
  Trees,
  Upload,
  X,
} from 'lucide-react';
import { invalidateAnimals } from '@/core/animals/animalService';
import { useAnimalFicha } from '@/core/ficha/animalFichaContext';
import { loadAnimalLifecycle, type AnimalLifecycleSummary } from '@/modules/WeaningModule';
import { ToastContainer } from '@/ui/notices/ToastContainer';
import { useToast } from '@/ui/notices/useToast';
import { LoadFailure } from '@/ui/notices/LoadFailure';
import { farmToday } from '@/platform/bridge/dates';
import {
  emptyBirthForm,
  registrationInput,
  registrationCode,
  registrationToasts,
  type BirthFormState,
} from './births/birthForm';
import { loadBirths } from './services/birthsService';
import type { BirthRecord } from './services/birthTypes';
import { BulkBirthEntryModal } from './births/BulkBirthEntryModal';
import { GenealogyBirthsList } from './births/GenealogyBirthsList';
import { RegisterBirthModal } from './births/RegisterBirthModal';
import { DeathRecordDialog, type DeathDetails } from './death/DeathRecordDialog';
import { AnimalDetailPanel } from './pedigree/AnimalDetailPanel';
import {
  directDescendants,
  familyAnimalIds,
  maternalAncestors,
  paternalAncestors,
} from './pedigree/familyLists';
import {
  PedigreeAncestorLine,
  PedigreeNodeCard,
  PedigreeRootCard,
  StatusBadge,
} from './pedigree/PedigreeCards';
import {
  canGoBack,
  canGoForward,
  EMPTY_HISTORY,
  recordVisit,
  type VisitHistory,
} from './pedigree/visitHistory';
import { ResolutionQueueModal } from './queue/ResolutionQueueModal';
import { useAnimalSearch } from './search/useAnimalSearch';
import {
  loadGenealogyFamily,
  loadGenealogyQueue,
  registerAnimalDeath,
  registerGenealogyBirth,
  runGenealogyBackfill,
  type GenealogyFamily,
  type GenealogyNode,
  type GenealogySearchHit,
} from './services/genealogyService';
import { failureText } from '@/ui/notices/failureText';

type Tab = 'pedigree' | 'births';

const toolButton =
  'flex items-center gap-1.5 rounded-lg border border-edge px-3 py-2 text-sm hover:bg-surface-hover disabled:opacity-40';
const messageOf = failureText;

function sexDot(sex: string | null | undefined) {
  return sex === 'macho' ? 'bg-sex-male' : sex === 'hembra' ? 'bg-sex-female' : 'bg-content-muted';
}

/** The family tree of one animal at a time, the farm's births, and the genealogy writes. */
export function GenealogyModule() {
  const toast = useToast();
  const { openFicha } = useAnimalFicha();
  const search = useAnimalSearch();
  const [family, setFamily] = useState<GenealogyFamily | null>(null);
  const [currentCode, setCurrentCode] = useState('');
  const [familyLoading, setFamilyLoading] = useState(false);
  const [pending, setPending] = useState<number | null>(null);
  const [queueOpen, setQueueOpen] = useState(false);
  const [tab, setTab] = useState<Tab>('pedigree');
  const [selected, setSelected] = useState<GenealogyNode | null>(null);
  const [lifecycles, setLifecycles] = useState<Map<string, AnimalLifecycleSummary>>(new Map());
  const [history, setHistory] = useState<VisitHistory>(EMPTY_HISTORY);
  const [deathTarget, setDeathTarget] = useState<GenealogyNode | null>(null);
  const [birthFormOpen, setBirthFormOpen] = useState(false);
  const [bulkOpen, setBulkOpen] = useState(false);
  // The farm's calendar day, not the UTC one.
  const [birthForm, setBirthForm] = useState<BirthFormState>(() => emptyBirthForm(farmToday()));
  const [births, setBirths] = useState<BirthRecord[]>([]);
  const [birthsLoading, setBirthsLoading] = useState(false);
  const [banner, setBanner] = useState('');
  const [pendingFailure, setPendingFailure] = useState<unknown>(null);
  const [familyFailure, setFamilyFailure] = useState<{ code: string; error: unknown } | null>(null);
  const [birthsFailure, setBirthsFailure] = useState<unknown>(null);

  const refreshPending = useCallback(async () => {
    try {
      const queue = await loadGenealogyQueue();
      setPending(queue.length);
      setPendingFailure(null);
    } catch (error) {
      // An unread queue is not an empty one: the screen says it could not look.
      setPendingFailure(error ?? new Error());
    }
  }, []);

  useEffect(() => {
    void refreshPending();
  }, [refreshPending]);

  const loadFamily = useCallback(async (code: string, withHistory: boolean) => {
    const trimmed = code.trim();
    if (!trimmed) return;
    setCurrentCode(trimmed);
    setFamilyLoading(true);
    setSelected(null);
    setBanner('');
    setFamilyFailure(null);
    try {
      const answer = await loadGenealogyFamily(trimmed, 3, 3);
      setFamily(answer);
      if (answer && withHistory) setHistory((h) => recordVisit(h, trimmed));
      if (!answer) setBanner(`Sin resultados para "${trimmed}"`);
    } catch (error) {
      setFamilyFailure({ code: trimmed, error: error ?? new Error() });
      setFamily(null);
    } finally {
      setFamilyLoading(false);
    }
  }, []);

  useEffect(() => {
    if (!family) {
      setLifecycles(new Map());
      return;
    }
    let current = true;
    loadAnimalLifecycle(familyAnimalIds(family))
      .then((map) => current && setLifecycles(map))
      .catch(() => current && setLifecycles(new Map()));
    return () => {
      current = false;
    };
  }, [family]);

  const moveInHistory = (by: -1 | 1) => {
    const position = history.position + by;
    const code = history.entries[position];
    if (code === undefined) return;
    setHistory({ ...history, position });
    void loadFamily(code, false);
  };

  const chooseHit = (hit: GenealogySearchHit) => {
    void loadFamily(hit.code, true);
    search.clear();
  };

  const registerBirth = async () => {
    const code = registrationCode(birthForm);
    try {
      const result = await registerGenealogyBirth(registrationInput(birthForm));
      setBirthForm(emptyBirthForm(farmToday()));
      setBirthFormOpen(false);
      const said = registrationToasts(result);
      await refreshPending();
      await loadFamily(result.child_code || code, true);
      toast.success(said.success);
      if (said.warning) toast.warning(said.warning);
    } catch (error) {
      const message = messageOf(error, 'Error al registrar nacimiento');
      setBanner(message);
      toast.error(message);
    }
  };

  const registerDeath = async (details: DeathDetails) => {
    const target = deathTarget;
    if (!target) return;
    try {
      await registerAnimalDeath({ animal_id: target.id, ...details });
      // The pickers offer live females only: the dead one leaves them now, not at the next load.
      await invalidateAnimals();
      setDeathTarget(null);
      setSelected(null);
      if (currentCode) await loadFamily(currentCode, false);
      toast.success('Muerte registrada');
    } catch (error) {
      const message = messageOf(error, 'Error al registrar muerte');
      setBanner(message);
      toast.error(message);
      // The dialog keeps what was typed and shows the refusal at its field.
      throw error;
    }
  };

  const sync = async () => {
    try {
      await runGenealogyBackfill();
      await refreshPending();
      if (currentCode) await loadFamily(currentCode, false);
      toast.success('Genealogía sincronizada');
    } catch (error) {
      const message = messageOf(error, 'Error en backfill');
      setBanner(message);
      toast.error(message);
    }
  };

  const reloadBirths = useCallback(async () => {
    setBirthsLoading(true);
    try {
      setBirths(await loadBirths());
      setBirthsFailure(null);
    } catch (error) {
      setBirths([]);
      setBirthsFailure(error ?? new Error());
    } finally {
      setBirthsLoading(false);
    }
  }, []);

  const showTab = (next: Tab) => {
    setTab(next);
    if (next === 'births' && (births.length === 0 || birthsFailure) && !birthsLoading) void reloadBirths();
  };

  const onBulkComplete = (count: number) => {
    void refreshPending();
    if (tab === 'births') void reloadBirths();
    if (count > 0) {
      const s = count === 1 ? '' : 's';
      toast.success(`${count} nacimiento${s} registrado${s}`);
    }
  };

  const paternal = useMemo(() => (family ? paternalAncestors(family) : []), [family]);
  const maternal = useMemo(() => (family ? maternalAncestors(family) : []), [family]);
  const children = useMemo(() => (family ? directDescendants(family) : []), [family]);

  const tabButton = (id: Tab, label: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={tab === id}
      onClick={() => showTab(id)}
      className={`px-3 py-2 text-sm font-medium ${tab === id ? 'bg-accent text-white' : 'text-content-dim hover:bg-surface-hover'}`}
    >
      {label}
    </button>
  );

  return (
    <div className="flex h-[calc(100vh-80px)] flex-col gap-3 p-4 text-content md:p-6">
      <header className="flex flex-col gap-3 lg:flex-row lg:items-center">
        <div className="flex items-center gap-3">
          <Trees size={28} className="text-accent" />
          <div>
            <h1 className="text-2xl font-bold">Genealogía</h1>
            {pending && pending > 0 ? (
              <button
                type="button"
                title="Ver y resolver las referencias de madre/padre sin vincular"
                onClick={() => setQueueOpen(true)}
                className="flex items-center gap-1 text-sm text-semantic-warning hover:underline"
              >
                <AlertTriangle size={14} /> {pending} referencias pendientes — resolver
              </button>
            ) : (
              <p className="text-sm text-content-muted">Árbol genealógico del rebaño</p>
            )}
          </div>
        </div>
        <div className="relative min-w-[16rem] flex-1 lg:mx-4">
          <input
            type="search"
            aria-label="Buscar animal"
            placeholder="Buscar por código, nombre o alias..."
            value={search.text}
            onChange={(e) => search.change(e.target.value)}
            className="w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content"
          />
          {search.failure != null && (
            <div className="absolute left-0 top-full z-40 mt-1 w-full shadow-xl">
              <LoadFailure
                compact
                className="bg-surface-card"
                title="No se pudo buscar el animal"
                failure={search.failure}
                onRetry={search.retry}
              />
            </div>
          )}
          {search.hits.length > 0 && (
            <ul
              role="listbox"
              aria-label="Resultados de búsqueda"
              className="absolute left-0 top-full z-40 mt-1 max-h-80 w-full overflow-y-auto rounded-lg border border-edge bg-surface-card shadow-xl"
            >
              {search.hits.map((hit) => (
                <li
                  key={hit.animal_id}
                  role="option"
                  aria-selected={false}
                  tabIndex={0}
                  onClick={() => chooseHit(hit)}
                  onKeyDown={(e) => {
                    if (e.key === 'Enter' || e.key === ' ') {
                      e.preventDefault();
                      chooseHit(hit);
                    }
                  }}
                  className="flex cursor-pointer items-center gap-3 px-3 py-2 hover:bg-surface-hover"
                >
                  <span className={`h-2.5 w-2.5 shrink-0 rounded-full ${sexDot(hit.sex)}`} />
                  <span className="min-w-0 flex-1">
                    <span
                      role="link"
                      tabIndex={-1}
                      className="font-semibold text-accent hover:underline"
                      onClick={(e) => {
                        e.stopPropagation();
                        openFicha(hit.animal_id, { code: hit.code });
                      }}
                    >
                      {hit.code}
                    </span>
                    {hit.display_name && (
                      <span className="block text-xs text-content-muted">{hit.display_name}</span>
                    )}
                  </span>
                  <StatusBadge status={hit.status} />
                </li>
              ))}
            </ul>
          )}
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <button
            type="button"
            title="Atrás"
            aria-label="Atrás"
            disabled={!canGoBack(history)}
            onClick={() => moveInHistory(-1)}
            className={toolButton}
          >
            <ArrowLeft size={16} />
          </button>
          <button
            type="button"
            title="Adelante"
            aria-label="Adelante"
            disabled={!canGoForward(history)}
            onClick={() => moveInHistory(1)}
            className={toolButton}
          >
            <ArrowRight size={16} />
          </button>
          <div role="tablist" className="inline-flex overflow-hidden rounded-lg border border-edge">
            {tabButton('pedigree', 'Pedigree')}
            {tabButton('births', 'Nacimientos')}
          </div>
          <button type="button" onClick={() => setBirthFormOpen(true)} className={toolButton}>
            <Plus size={16} /> Nuevo
          </button>
          <button
            type="button"
            title="Carga masiva de nacimientos"
            onClick={() => setBulkOpen(true)}
            className={toolButton}
          >
            <Upload size={16} /> Carga masiva
          </button>
          <button
            type="button"
            title="Sincronizar datos genealógicos"
            aria-label="Sincronizar datos genealógicos"
            onClick={() => void sync()}
            className={toolButton}
          >
            <Database size={16} />
          </button>
        </div>
      </header>

      {pendingFailure != null && (
        <LoadFailure
          compact
          title="No se pudieron comprobar las referencias de madre y padre pendientes"
          failure={pendingFailure}
          onRetry={refreshPending}
        />
      )}
      {banner && (
        <div
          role="status"
          className="flex items-center gap-2 rounded-lg border border-semantic-warning/40 bg-semantic-warning/10 px-3 py-2 text-sm text-semantic-warning"
        >
          <span className="flex-1">{banner}</span>
          <button type="button" aria-label="Cerrar aviso" onClick={() => setBanner('')}>
            <X size={14} />
          </button>
        </div>
      )}

      <div className="min-h-0 flex-1">
        {tab === 'births' && birthsFailure != null && !birthsLoading ? (
          <LoadFailure
            title="No se pudieron cargar los nacimientos"
            failure={birthsFailure}
            onRetry={reloadBirths}
          />
        ) : tab === 'births' ? (
          <GenealogyBirthsList
            births={births}
            loading={birthsLoading}
            onRefresh={() => void reloadBirths()}
          />
        ) : family ? (
          <div className="flex h-full flex-col gap-4 overflow-y-auto lg:flex-row lg:overflow-hidden">
            <div className="shrink-0 space-y-5 lg:w-64 lg:overflow-y-auto">
              <PedigreeAncestorLine
                title="Línea Paterna"
                tone="father"
                ancestors={paternal}
                onSelect={setSelected}
                onNavigate={(code) => void loadFamily(code, true)}
              />
              <PedigreeAncestorLine
                title="Línea Materna"
                tone="mother"
                ancestors={maternal}
                onSelect={setSelected}
                onNavigate={(code) => void loadFamily(code, true)}
              />
              {paternal.length === 0 && maternal.length === 0 && (
                <p className="text-sm text-content-muted">Sin ancestros registrados</p>
              )}
            </div>
            <div className="min-w-0 flex-1 space-y-4 lg:overflow-y-auto">
              <PedigreeRootCard animal={family.root} onSelect={() => setSelected(family.root)} />
              {children.length > 0 ? (
                <>
                  <div className="flex items-center gap-3 text-xs font-semibold text-content-muted">
                    <span className="h-px flex-1 bg-edge" />
                    Descendientes directos ({children.length})
                    <span className="h-px flex-1 bg-edge" />
                  </div>
                  <div className="grid gap-2 sm:grid-cols-2 xl:grid-cols-3">
                    {children.map((child) => (
                      <PedigreeNodeCard
                        key={child.id}
                        animal={child}
                        tone={null}
                        onSelect={() => setSelected(child)}
                        onNavigate={() => void loadFamily(child.code, true)}
                      />
                    ))}
                  </div>
                </>
              ) : (
                <p className="text-center text-sm text-content-muted">Sin descendientes registrados</p>
              )}
            </div>
            {selected && (
              <div className="lg:overflow-y-auto">
                <AnimalDetailPanel
                  animal={selected}
                  lifecycle={lifecycles.get(selected.id)}
                  onClose={() => setSelected(null)}
                  onNavigate={(code) => void loadFamily(code, true)}
                  onRegisterDeath={() => setDeathTarget(selected)}
                />
              </div>
            )}
          </div>
        ) : familyFailure && !familyLoading ? (
          <LoadFailure
            title={`No se pudo cargar la genealogía de ${familyFailure.code}`}
            failure={familyFailure.error}
            onRetry={() => loadFamily(familyFailure.code, false)}
          />
        ) : familyLoading ? (
          <div className="flex h-full flex-col items-center justify-center gap-2 text-center" role="status">
            <Loader2 size={32} className="animate-spin text-accent" />
            <p className="font-semibold">Cargando genealogía...</p>
            <p className="text-sm text-content-muted">Consultando ascendencia y descendencia...</p>
          </div>
        ) : (
          <div className="flex h-full flex-col items-center justify-center gap-2 text-center">
            <Trees size={40} className="text-content-muted" />
            <p className="font-semibold">Busca un animal</p>
            <p className="text-sm text-content-muted">
              Ingresa un código o nombre en el buscador para ver su árbol
            </p>
          </div>
        )}
      </div>

      <DeathRecordDialog
        isOpen={deathTarget !== null}
        onClose={() => setDeathTarget(null)}
        animalCode={deathTarget?.code ?? ''}
        animalName={deathTarget?.display_name}
        birthDate={deathTarget?.birth_date}
        onRegister={registerDeath}
      />
      {birthFormOpen && (
        <RegisterBirthModal
          form={birthForm}
          setForm={setBirthForm}
          onRegister={registerBirth}
          onClose={() => setBirthFormOpen(false)}
        />
      )}
      <BulkBirthEntryModal isOpen={bulkOpen} onClose={() => setBulkOpen(false)} onComplete={onBulkComplete} />
      <ResolutionQueueModal
        isOpen={queueOpen}
        onClose={() => setQueueOpen(false)}
        onChanged={setPending}
        showSuccess={(text) => toast.success(text)}
        showError={(text) => toast.error(text)}
      />
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </div>
  );
}

export default GenealogyModule;
