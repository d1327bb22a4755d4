// The pastures screen: the farm's plan with its pastures and markers, the lots grazing them and
// their moves. Every change goes through the document operations and is saved whole.
import { useMemo, useRef, useState } from 'react';
import { FileUp, Sprout } from 'lucide-react';
import { ConfirmModal, LoadFailure, PanelBoundary, ToastContainer, useToast } from '@/ui/notices';
import { PotreroMapCanvas } from './components/PotreroMapCanvas';
import {
  AssignLoteDialog,
  NewMarkerDialog,
  NewPotreroDialog,
  RotateLoteDialog,
} from './components/PotreroDialogs';
import {
  MarkerDetailPanel,
  MarkerListPanel,
  PotreroDetailPanel,
  PotreroListPanel,
  RecentRotationsPanel,
} from './components/PotreroPanels';
import { importDxfPlan } from './services/importDxfPlan';
import {
  assignLote,
  createMarker,
  createPotrero,
  deleteMarker,
  deletePotrero,
  moveMarker,
  movePotrero,
  placePotrero,
  releasePotrero,
  rotateLote,
  setMarkerEstado,
} from './services/potreroOperations';
import { assignmentOf, summarizePotreros } from './services/potreroRules';
import {
  EMPTY_MARKER_FORM,
  LOTE_OPTIONS,
  POTRERO_COLORS,
  type MapBounds,
  type MapPoint,
  type MarkerForm,
} from './services/potreroTypes';
import { readablePlan, UNREADABLE_PLAN } from './services/readablePlan';
import { recentRotations } from './services/recentRotations';
import { usePotrerosDocument } from './services/usePotrerosDocument';

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

function SummaryLine({ summary }: { summary: ReturnType<typeof summarizePotreros> }) {
  const next = summary.nextRotation;
  const timing = !next
    ? null
    : next.daysUntil < 0
      ? { text: `vencida hace ${-next.daysUntil}d`, tone: 'text-semantic-danger' }
      : {
          text: next.daysUntil === 0 ? 'hoy' : `en ${next.daysUntil}d`,
          tone: next.daysUntil <= 3 ? 'text-semantic-warning' : 'text-content-dim',
        };
  return (
    <div
      data-testid="potreros-summary"
      className="flex flex-wrap items-center gap-4 rounded-xl border border-edge bg-surface-card px-4 py-2 text-sm text-content"
    >
      <span>
        <b>{summary.total}</b>
        {` potrero${summary.total === 1 ? '' : 's'}`}
      </span>
      <span className="flex items-center gap-1">
        <span className="h-2 w-2 rounded-full bg-accent" />
        {plural(summary.ocupados, 'ocupado')}
      </span>
      <span className="flex items-center gap-1">
        <span className="h-2 w-2 rounded-full bg-semantic-success" />
        {plural(summary.libres, 'libre')}
      </span>
      {next && timing && (
        <span className="ml-auto">
          Próxima rotación: <b>{next.lote}</b> · <span className={timing.tone}>{timing.text}</span>
        </span>
      )}
    </div>
  );
}

export default function PotrerosModule() {
  const { doc, loaded, failure, loading, reload, saveChange, saveShown, applyNow, dragTo } =
    usePotrerosDocument();
  // A stored plan the map cannot draw is left out of the drawing and said so; it stays stored.
  const plan = useMemo(() => readablePlan(doc.dxfData), [doc.dxfData]);
  const toast = useToast();
  const [selectedPotreroId, setSelectedPotreroId] = useState<string | null>(null);
  const [selectedMarkerId, setSelectedMarkerId] = useState<string | null>(null);
  const [newPotreroOpen, setNewPotreroOpen] = useState(false);
  const [newNombre, setNewNombre] = useState('');
  const [newColor, setNewColor] = useState<string>(POTRERO_COLORS[0]);
  const [outline, setOutline] = useState<MapPoint[] | undefined>(undefined);
  const [assignOpen, setAssignOpen] = useState(false);
  const [lote, setLote] = useState<string>(LOTE_OPTIONS[0]);
  const [plannedDay, setPlannedDay] = useState('');
  const [rotateOpen, setRotateOpen] = useState(false);
  const [potreroToDelete, setPotreroToDelete] = useState<string | null>(null);
  const [markerToDelete, setMarkerToDelete] = useState<string | null>(null);
  const [placingPotreroId, setPlacingPotreroId] = useState<string | null>(null);
  const [placingMarker, setPlacingMarker] = useState(false);
  const [markerPoint, setMarkerPoint] = useState<MapPoint | null>(null);
  const [markerForm, setMarkerForm] = useState<MarkerForm>(EMPTY_MARKER_FORM);
  const [importing, setImporting] = useState(false);

  // The moves stored when the screen opened; newer ones rank first within their day.
  const storedHistory = useRef<Set<string> | null>(null);
  if (!loading && storedHistory.current === null)
    storedHistory.current = new Set(doc.historial.map((h) => h.id));

  const summary = useMemo(
    () => summarizePotreros(doc.potreros, doc.asignaciones),
    [doc.potreros, doc.asignaciones],
  );
  const selectedPotrero = doc.potreros.find((p) => p.id === selectedPotreroId);
  const selectedMarker = doc.marcadores.find((m) => m.id === selectedMarkerId);
  const selectedAssignment = selectedPotrero ? assignmentOf(selectedPotrero.id, doc.asignaciones) : undefined;
  const libres = doc.potreros.filter(
    (p) => p.id !== selectedPotreroId && !doc.asignaciones.some((a) => a.potreroId === p.id),
  );
  const recent = useMemo(
    () => recentRotations(doc.historial, storedHistory.current ?? new Set()),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [doc.historial, loading],
  );

  if (loading) {
    return <div className="p-6 text-content-dim">Cargando potreros...</div>;
  }

  const closeNewPotrero = () => {
    setNewPotreroOpen(false);
    setNewNombre('');
    setOutline(undefined);
  };

  const onAreaSelect = (b: MapBounds) => {
    setOutline([
      { x: b.minX, y: b.minY },
      { x: b.maxX, y: b.minY },
      { x: b.maxX, y: b.maxY },
      { x: b.minX, y: b.maxY },
    ]);
    setNewPotreroOpen(true);
  };

  const onCreatePotrero = () => {
    const nombre = newNombre.trim();
    if (!nombre) return;
    let createdId = '';
    void saveChange((d) => {
      const next = createPotrero(d, nombre, newColor, outline);
      createdId = next.potreros[next.potreros.length - 1].id;
      return next;
    }).then(() => setSelectedPotreroId(createdId || null));
    closeNewPotrero();
  };

  const onPlacePotrero = (point: MapPoint) => {
    const id = placingPotreroId;
    setPlacingPotreroId(null);
    if (!id || !applyNow((d) => placePotrero(d, id, point))) return;
    void saveShown().then((ok) => ok && setSelectedPotreroId(id));
  };

  const onPlaceMarker = (point: MapPoint) => {
    setPlacingMarker(false);
    setMarkerPoint(point);
  };

  const closeNewMarker = () => {
    setMarkerPoint(null);
    setMarkerForm(EMPTY_MARKER_FORM);
  };

  const onCreateMarker = () => {
    if (!markerPoint || !markerForm.titulo.trim()) return;
    const form = markerForm;
    const point = markerPoint;
    let createdId = '';
    void saveChange((d) => {
      const next = createMarker(d, form, point);
      createdId = next.marcadores[next.marcadores.length - 1].id;
      return next;
    }).then(() => setSelectedMarkerId(createdId || null));
    closeNewMarker();
  };

  const onAssign = () => {
    const potrero = selectedPotrero;
    setAssignOpen(false);
    const day = plannedDay;
    setPlannedDay('');
    if (potrero) void saveChange((d) => assignLote(d, potrero.id, lote, day || undefined));
  };

  const onRotate = (toId: string) => {
    const fromId = selectedPotreroId;
    setRotateOpen(false);
    if (fromId) void saveChange((d) => rotateLote(d, fromId, toId));
    setSelectedPotreroId(toId);
  };

  const onConfirmDeletePotrero = async () => {
    const id = potreroToDelete;
    if (!id) return;
    const outcome = await saveChange((d) => deletePotrero(d, id));
    if (outcome.status === 'failed') {
      toast.error('Error al eliminar potrero');
      return;
    }
    setPotreroToDelete(null);
    setSelectedPotreroId((s) => (s === id ? null : s));
    toast.success('Potrero eliminado');
  };

  const onConfirmDeleteMarker = async () => {
    const id = markerToDelete;
    if (!id) return;
    const outcome = await saveChange((d) => deleteMarker(d, id));
    if (outcome.status === 'failed') {
      toast.error('Error al eliminar marcador');
      return;
    }
    setMarkerToDelete(null);
    setSelectedMarkerId(null);
    toast.success('Marcador eliminado');
  };

  const onImport = () =>
    importDxfPlan({
      save: async (change) => {
        const outcome = await saveChange(change);
        if (outcome.status === 'failed') throw outcome.error;
      },
      success: (m) => toast.success(m),
      error: (m) => toast.error(m),
      busy: setImporting,
    });

  const potreroPendingDelete = doc.potreros.find((p) => p.id === potreroToDelete);

  return (
    <div className="space-y-4">
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
      <div className="flex items-center justify-between gap-3">
        <h2 className="flex items-center text-2xl font-bold text-semantic-success">
          <Sprout size={24} /> Gestión de Potreros
        </h2>
        <button
          type="button"
          onClick={() => void onImport()}
          disabled={importing}
          className="flex items-center gap-1 rounded-lg border border-edge px-3 py-2 text-sm text-content disabled:opacity-50"
        >
          <FileUp size={16} />
          {importing ? (
            'Importando plano...'
          ) : (
            <>
              <span className="hidden md:inline">Importar</span> DXF
            </>
          )}
        </button>
      </div>

      {!loaded && !loading && (
        <LoadFailure
          compact
          title="No se pudieron cargar los potreros. Los cambios no se guardarán hasta que se carguen."
          failure={failure}
          onRetry={reload}
        />
      )}

      {summary.total > 0 && <SummaryLine summary={summary} />}

      <div className="grid grid-cols-1 gap-4 lg:grid-cols-12">
        <div className="relative h-[40vh] overflow-hidden rounded-xl border border-edge lg:col-span-8 lg:h-[60vh]">
          {(placingPotreroId || placingMarker) && (
            <div className="absolute left-1/2 top-12 z-10 flex -translate-x-1/2 items-center gap-3 rounded-full bg-black/80 px-4 py-1.5 text-sm text-white">
              <span>
                {placingPotreroId
                  ? '📍 Haz clic en el mapa para colocar el potrero'
                  : '📝 Haz clic en el mapa para colocar el marcador'}
              </span>
              <button
                type="button"
                className="rounded-md border border-white/40 px-2 py-0.5"
                onClick={() => {
                  setPlacingPotreroId(null);
                  setPlacingMarker(false);
                }}
              >
                Cancelar
              </button>
            </div>
          )}
          {plan === 'unreadable' && (
            <p
              role="status"
              className="absolute bottom-2 left-1/2 z-10 w-[90%] -translate-x-1/2 rounded-lg bg-black/80 px-3 py-1.5 text-center text-xs text-white"
            >
              {UNREADABLE_PLAN}
            </p>
          )}
          <PanelBoundary what="el mapa" resetKey={doc.dxfData}>
            <PotreroMapCanvas
              dxfData={plan === 'unreadable' ? undefined : plan}
              potreros={doc.potreros}
              asignaciones={doc.asignaciones}
              marcadores={doc.marcadores}
              selectedPotreroId={selectedPotreroId}
              selectedMarcadorId={selectedMarkerId}
              placingPotreroId={placingPotreroId}
              placingMarcador={placingMarker}
              onPotreroClick={setSelectedPotreroId}
              onMarcadorClick={setSelectedMarkerId}
              onAreaSelect={onAreaSelect}
              onPotreroMove={(id, dx, dy) => dragTo((d) => movePotrero(d, id, dx, dy))}
              onMarcadorMove={(id, dx, dy) => dragTo((d) => moveMarker(d, id, dx, dy))}
              onPlacePotrero={onPlacePotrero}
              onPlaceMarcador={onPlaceMarker}
            />
          </PanelBoundary>
        </div>
        <div className="space-y-3 lg:col-span-4 lg:max-h-none max-h-[60vh] overflow-y-auto">
          {(loaded || doc.potreros.length > 0) && (
            <PotreroListPanel
              potreros={doc.potreros}
              asignaciones={doc.asignaciones}
              historial={doc.historial}
              selectedId={selectedPotreroId}
              onSelect={setSelectedPotreroId}
              onPlace={(id) => setPlacingPotreroId(id)}
              onNew={() => setNewPotreroOpen(true)}
            />
          )}
          {(loaded || doc.marcadores.length > 0) && (
            <MarkerListPanel
              marcadores={doc.marcadores}
              selectedId={selectedMarkerId}
              onSelect={setSelectedMarkerId}
              onNew={() => {
                setPlacingMarker(true);
                setPlacingPotreroId(null);
              }}
            />
          )}
          {selectedPotrero && (
            <PotreroDetailPanel
              potrero={selectedPotrero}
              asignaciones={doc.asignaciones}
              canRotate={libres.length > 0}
              onAssign={() => setAssignOpen(true)}
              onRotate={() => setRotateOpen(true)}
              onRelease={() => void saveChange((d) => releasePotrero(d, selectedPotrero.id))}
              onDelete={() => setPotreroToDelete(selectedPotrero.id)}
            />
          )}
          {selectedMarker && (
            <MarkerDetailPanel
              marker={selectedMarker}
              onClose={() => setSelectedMarkerId(null)}
              onEstado={(estado) => void saveChange((d) => setMarkerEstado(d, selectedMarker.id, estado))}
              onDelete={() => setMarkerToDelete(selectedMarker.id)}
            />
          )}
          <RecentRotationsPanel entries={recent} potreros={doc.potreros} />
        </div>
      </div>

      {newPotreroOpen && (
        <NewPotreroDialog
          nombre={newNombre}
          color={newColor}
          onNombre={setNewNombre}
          onColor={setNewColor}
          onCancel={closeNewPotrero}
          onCreate={onCreatePotrero}
        />
      )}
      {assignOpen && selectedPotrero && (
        <AssignLoteDialog
          potrero={selectedPotrero}
          lote={lote}
          fecha={plannedDay}
          onLote={setLote}
          onFecha={setPlannedDay}
          onCancel={() => setAssignOpen(false)}
          onAssign={onAssign}
        />
      )}
      {rotateOpen && selectedAssignment && (
        <RotateLoteDialog
          lote={selectedAssignment.lote}
          libres={libres}
          onPick={onRotate}
          onCancel={() => setRotateOpen(false)}
        />
      )}
      {markerPoint && (
        <NewMarkerDialog
          form={markerForm}
          onForm={setMarkerForm}
          onCancel={closeNewMarker}
          onCreate={onCreateMarker}
        />
      )}
      <ConfirmModal
        isOpen={!!potreroPendingDelete}
        title="Eliminar Potrero"
        message={`¿Estás seguro de eliminar "${potreroPendingDelete?.nombre ?? ''}"? Se eliminarán también las asignaciones. Esta acción no se puede deshacer.`}
        type="danger"
        confirmText="Eliminar"
        cancelText="Cancelar"
        onConfirm={() => void onConfirmDeletePotrero()}
        onCancel={() => setPotreroToDelete(null)}
      />
      <ConfirmModal
        isOpen={!!markerToDelete}
        title="Eliminar Marcador"
        message="¿Estás seguro de eliminar este marcador? Esta acción no se puede deshacer."
        type="warning"
        confirmText="Eliminar"
        cancelText="Cancelar"
        onConfirm={() => void onConfirmDeleteMarker()}
        onCancel={() => setMarkerToDelete(null)}
      />
    </div>
  );
}
