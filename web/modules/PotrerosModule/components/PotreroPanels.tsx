// The side panel's pieces: the pasture and marker lists, the panels of the selected pasture and
// marker, and the latest lot moves.
import { Calendar, Beef, StickyNote, Wrench, X } from 'lucide-react';
import {
  assignmentOf,
  daysBetween,
  getLoteColor,
  getPotreroBadge,
  getPotreroStatus,
  isRotationDueSoon,
  isRotationOverdue,
  todayDisplay,
} from '../services/potreroRules';
import {
  MARKER_ESTADOS,
  MARKER_TIPOS,
  type MarkerEstado,
  type Potrero,
  type PotreroAssignment,
  type PotreroMarker,
  type PotreroRotation,
} from '../services/potreroTypes';
import { rotationPlaces } from '../services/recentRotations';

const card = 'rounded-xl border border-edge bg-surface-card p-3';
const dot = (color: string) => (
  <span className="inline-block h-2.5 w-2.5 shrink-0 rounded-full" style={{ backgroundColor: color }} />
);

export function PotreroListPanel(props: {
  potreros: Potrero[];
  asignaciones: PotreroAssignment[];
  historial: PotreroRotation[];
  selectedId: string | null;
  onSelect: (id: string) => void;
  onPlace: (id: string) => void;
  onNew: () => void;
}) {
  return (
    <section className={card} aria-label="Potreros">
      <div className="mb-2 flex items-center justify-between">
        <h3 className="font-semibold text-content">Potreros</h3>
        <button
          type="button"
          onClick={props.onNew}
          className="rounded-md bg-accent px-2 py-1 text-xs font-semibold text-white"
        >
          + Nuevo
        </button>
      </div>
      {props.potreros.length === 0 ? (
        <div className="text-sm text-content-dim">
          <p>No hay potreros definidos.</p>
          <p>Usa Shift+Drag en el mapa para seleccionar un área.</p>
        </div>
      ) : (
        <ul className="max-h-64 space-y-1 overflow-y-auto">
          {props.potreros.map((p) => {
            const assignment = assignmentOf(p.id, props.asignaciones);
            const badge = getPotreroBadge(p, props.asignaciones, props.historial);
            const overdue = isRotationOverdue(assignment?.fechaRotacionProgramada);
            const soon = isRotationDueSoon(assignment?.fechaRotacionProgramada);
            return (
              <li key={p.id}>
                <div
                  role="button"
                  tabIndex={0}
                  data-testid="potrero-item"
                  onClick={() => props.onSelect(p.id)}
                  onKeyDown={(e) => e.key === 'Enter' && props.onSelect(p.id)}
                  className={`cursor-pointer rounded-lg px-2 py-1.5 text-sm ${
                    props.selectedId === p.id ? 'bg-accent/15 ring-1 ring-accent' : 'hover:bg-surface-hover'
                  }`}
                >
                  <div className="flex items-center gap-2">
                    {dot(getPotreroStatus(p, props.asignaciones).color)}
                    <span className="flex-1 truncate font-medium text-content">{p.nombre}</span>
                    <span
                      className="rounded px-1.5 text-xs"
                      style={{ color: badge.color, backgroundColor: badge.bg }}
                    >
                      {badge.label}
                    </span>
                    {!p.position && !p.polygon && (
                      <button
                        type="button"
                        title="Ubicar en el mapa"
                        onClick={(e) => {
                          e.stopPropagation();
                          props.onPlace(p.id);
                        }}
                      >
                        📍
                      </button>
                    )}
                  </div>
                  <div className="ml-4 mt-0.5 flex items-center gap-1 text-xs text-content-dim">
                    {assignment ? (
                      <>
                        {dot(getLoteColor(assignment.lote))}
                        <span>{assignment.lote}</span>
                        {overdue ? (
                          <span className="ml-1 text-semantic-danger">· vencido</span>
                        ) : soon ? (
                          <span className="ml-1 text-semantic-warning">· pronto</span>
                        ) : null}
                      </>
                    ) : (
                      <span>Sin asignación</span>
                    )}
                  </div>
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

const tipoIcon = (m: PotreroMarker) => MARKER_TIPOS.find((t) => t.value === m.tipo)?.icon ?? '📝';
const ESTADO_GLYPH_CLASS: Record<MarkerEstado, string> = {
  pendiente: 'text-content-muted',
  en_progreso: 'text-semantic-warning',
  completado: 'text-semantic-success',
};

export function MarkerListPanel(props: {
  marcadores: PotreroMarker[];
  selectedId: string | null;
  onSelect: (id: string) => void;
  onNew: () => void;
}) {
  return (
    <section className={card} aria-label="Notas/Trabajos">
      <div className="mb-2 flex items-center justify-between">
        <h3 className="flex items-center font-semibold text-content">
          <StickyNote size={16} /> Notas/Trabajos
        </h3>
        <button
          type="button"
          onClick={props.onNew}
          className="rounded-md bg-accent px-2 py-1 text-xs font-semibold text-white"
        >
          + Nota
        </button>
      </div>
      {props.marcadores.length === 0 ? (
        <p className="text-sm text-content-dim">No hay notas. Haz clic en &quot;+ Nota&quot;.</p>
      ) : (
        <ul className="space-y-1">
          {props.marcadores.map((m) => {
            const glyph = MARKER_ESTADOS.find((e) => e.value === m.estado)?.glyph ?? '○';
            return (
              <li key={m.id}>
                <button
                  type="button"
                  data-testid="marker-item"
                  onClick={() => props.onSelect(m.id)}
                  className={`w-full rounded-lg px-2 py-1.5 text-left text-sm ${
                    props.selectedId === m.id ? 'bg-accent/15 ring-1 ring-accent' : 'hover:bg-surface-hover'
                  }`}
                >
                  <div className="flex items-center gap-2">
                    <span>{m.icono || tipoIcon(m)}</span>
                    <span className="flex-1 truncate text-content">{m.titulo}</span>
                    <span className={ESTADO_GLYPH_CLASS[m.estado]}>{glyph}</span>
                  </div>
                  {m.fecha && <div className="ml-6 text-xs text-content-dim">{m.fecha}</div>}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

export function PotreroDetailPanel(props: {
  potrero: Potrero;
  asignaciones: PotreroAssignment[];
  canRotate: boolean;
  onAssign: () => void;
  onRotate: () => void;
  onRelease: () => void;
  onDelete: () => void;
}) {
  const assignment = assignmentOf(props.potrero.id, props.asignaciones);
  const planned = assignment?.fechaRotacionProgramada;
  const plannedBox = isRotationOverdue(planned)
    ? 'bg-semantic-danger/15 text-semantic-danger'
    : isRotationDueSoon(planned)
      ? 'bg-semantic-warning/15 text-semantic-warning'
      : 'bg-surface-input text-content';
  return (
    <section className={card} data-testid="potrero-detail">
      <div className="mb-2 flex items-center gap-2">
        <span className="h-4 w-4 rounded" style={{ backgroundColor: props.potrero.color }} />
        <h3 className="font-semibold text-content">{props.potrero.nombre}</h3>
      </div>
      {assignment ? (
        <div className="space-y-2 text-sm">
          <div>
            <div className="text-xs text-content-dim">Lote Actual</div>
            <div className="font-medium text-content">{assignment.lote}</div>
          </div>
          <div className="grid grid-cols-2 gap-2">
            <div>
              <div className="text-xs text-content-dim">Entrada</div>
              <div className="text-content">{assignment.fechaEntrada}</div>
            </div>
            <div>
              <div className="text-xs text-content-dim">Días</div>
              <div className="text-content">{daysBetween(assignment.fechaEntrada, todayDisplay())}</div>
            </div>
          </div>
          {planned && (
            <div className={`rounded-lg px-2 py-1 ${plannedBox}`}>
              <div className="text-xs">Rotación Programada</div>
              <div>{planned}</div>
            </div>
          )}
          <div className="flex gap-2">
            <button
              type="button"
              disabled={!props.canRotate}
              onClick={props.onRotate}
              className="flex-1 rounded-md bg-accent px-2 py-1 text-white disabled:opacity-40"
            >
              🔄 Rotar
            </button>
            <button
              type="button"
              onClick={props.onRelease}
              className="flex-1 rounded-md border border-edge px-2 py-1 text-content"
            >
              Liberar
            </button>
          </div>
        </div>
      ) : (
        <div className="space-y-2 text-sm">
          <p className="text-content-dim">Potrero Libre</p>
          <button
            type="button"
            onClick={props.onAssign}
            className="flex w-full items-center justify-center rounded-md bg-accent px-2 py-1 text-white"
          >
            <Beef size={14} /> Asignar Lote
          </button>
        </div>
      )}
      <button
        type="button"
        onClick={props.onDelete}
        className="mt-3 w-full rounded-md px-2 py-1 text-sm text-semantic-danger"
      >
        🗑️ Eliminar Potrero
      </button>
    </section>
  );
}

const ESTADO_ON: Record<MarkerEstado, string> = {
  pendiente: 'bg-content-muted/30 text-content',
  en_progreso: 'bg-semantic-warning/25 text-semantic-warning',
  completado: 'bg-semantic-success/25 text-semantic-success',
};

export function MarkerDetailPanel(props: {
  marker: PotreroMarker;
  onClose: () => void;
  onEstado: (estado: MarkerEstado) => void;
  onDelete: () => void;
}) {
  const { marker } = props;
  const icon =
    marker.tipo === 'trabajo_actual' ? (
      <Wrench size={16} color="#f59e0b" />
    ) : marker.tipo === 'trabajo_programado' ? (
      <Calendar size={16} color="#60a5fa" />
    ) : (
      <StickyNote size={16} color="#94a3b8" />
    );
  return (
    <section className={card} data-testid="marker-detail">
      <div className="mb-2 flex items-center gap-2">
        {icon}
        <h3 className="flex-1 font-semibold text-content">{marker.titulo}</h3>
        <button type="button" aria-label="Cerrar" onClick={props.onClose}>
          <X size={14} />
          <span className="sr-only">✕</span>
        </button>
      </div>
      {marker.descripcion && <p className="mb-2 text-sm text-content-dim">{marker.descripcion}</p>}
      {marker.fecha && (
        <p className="mb-2 flex items-center text-sm text-content">
          <Calendar size={14} color="#60a5fa" /> Fecha: {marker.fecha}
        </p>
      )}
      <div className="text-xs text-content-dim">Estado</div>
      <div className="mt-1 flex gap-1">
        {MARKER_ESTADOS.map((e) => (
          <button
            key={e.value}
            type="button"
            onClick={() => props.onEstado(e.value)}
            className={`flex-1 rounded-md px-1 py-1 text-xs ${marker.estado === e.value ? ESTADO_ON[e.value] : 'border border-edge text-content-dim'}`}
          >
            {e.label}
          </button>
        ))}
      </div>
      <button
        type="button"
        onClick={props.onDelete}
        className="mt-3 w-full rounded-md px-2 py-1 text-sm text-semantic-danger"
      >
        🗑️ Eliminar Marcador
      </button>
    </section>
  );
}

export function RecentRotationsPanel(props: { entries: PotreroRotation[]; potreros: Potrero[] }) {
  if (props.entries.length === 0) return null;
  return (
    <section className={card} data-testid="recent-rotations">
      <h3 className="mb-2 font-semibold text-content">Últimas Rotaciones</h3>
      <ul className="space-y-1 text-xs text-content-dim">
        {props.entries.map((h) => {
          const { origen, destino } = rotationPlaces(h, props.potreros);
          return (
            <li key={h.id}>
              {h.fecha}: {h.lote} ({origen} → {destino})
            </li>
          );
        })}
      </ul>
    </section>
  );
}
