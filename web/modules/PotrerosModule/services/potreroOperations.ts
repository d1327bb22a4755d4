// The only changes the screen makes to the pasture document. Each returns a new document and
// leaves its input as it was; null means there was nothing to change (and nothing to save).
import { toDisplayDate } from '@/platform/bridge';
import { daysBetween, todayDisplay } from './potreroRules';
import type {
  MapPoint,
  MarkerEstado,
  MarkerForm,
  PotrerosData,
  PotreroMarker,
  PotreroRotation,
} from './potreroTypes';

const newId = () => crypto.randomUUID();

function rotation(
  lote: string,
  from: string,
  to: string,
  fechaEntrada: string,
  today: string,
): PotreroRotation {
  return {
    id: newId(),
    lote,
    potreroOrigenId: from,
    potreroDestinoId: to,
    fecha: today,
    diasEnPotrero: daysBetween(fechaEntrada, today),
  };
}

export function createPotrero(
  doc: PotrerosData,
  nombre: string,
  color: string,
  polygon?: MapPoint[],
): PotrerosData {
  const potrero = { id: newId(), nombre: nombre.trim(), color, ...(polygon ? { polygon } : {}) };
  return { ...doc, potreros: [...doc.potreros, potrero] };
}

/** Puts the lot on the pasture; a lot already on another pasture moves from there. */
export function assignLote(
  doc: PotrerosData,
  potreroId: string,
  lote: string,
  plannedDay?: string,
  now: Date = new Date(),
): PotrerosData {
  const today = todayDisplay(now);
  let asignaciones = doc.asignaciones;
  let historial = doc.historial;
  const previous = asignaciones.find((a) => a.lote === lote);
  if (previous) {
    if (doc.potreros.some((p) => p.id === previous.potreroId)) {
      historial = [...historial, rotation(lote, previous.potreroId, potreroId, previous.fechaEntrada, today)];
    }
    asignaciones = asignaciones.filter((a) => a !== previous);
  }
  const assignment = {
    id: newId(),
    potreroId,
    lote,
    fechaEntrada: today,
    ...(plannedDay ? { fechaRotacionProgramada: toDisplayDate(plannedDay) } : {}),
  };
  return { ...doc, asignaciones: [...asignaciones, assignment], historial };
}

export function rotateLote(
  doc: PotrerosData,
  fromId: string,
  toId: string,
  now: Date = new Date(),
): PotrerosData | null {
  const moving = doc.asignaciones.find((a) => a.potreroId === fromId);
  if (!moving) return null;
  const today = todayDisplay(now);
  return {
    ...doc,
    historial: [...doc.historial, rotation(moving.lote, fromId, toId, moving.fechaEntrada, today)],
    asignaciones: doc.asignaciones.map((a) =>
      a === moving ? { ...a, potreroId: toId, fechaEntrada: today } : a,
    ),
  };
}

export function releasePotrero(
  doc: PotrerosData,
  potreroId: string,
  now: Date = new Date(),
): PotrerosData | null {
  const leaving = doc.asignaciones.find((a) => a.potreroId === potreroId);
  if (!leaving) return null;
  const today = todayDisplay(now);
  return {
    ...doc,
    historial: [...doc.historial, rotation(leaving.lote, potreroId, '', leaving.fechaEntrada, today)],
    asignaciones: doc.asignaciones.filter((a) => a.potreroId !== potreroId),
  };
}

/**
 * Removes the pasture and its assignments. Its moves stay and keep its name, as the database
 * keeps it when the save removes the pasture, so they still say where the lot went.
 */
export function deletePotrero(doc: PotrerosData, potreroId: string): PotrerosData {
  const removed = doc.potreros.find((p) => p.id === potreroId);
  const historial = removed
    ? doc.historial.map((h) => {
        if (h.potreroOrigenId !== potreroId && h.potreroDestinoId !== potreroId) return h;
        const kept = { ...h };
        if (h.potreroOrigenId === potreroId) kept.potreroOrigenNombre = removed.nombre;
        if (h.potreroDestinoId === potreroId) kept.potreroDestinoNombre = removed.nombre;
        return kept;
      })
    : doc.historial;
  return {
    ...doc,
    potreros: doc.potreros.filter((p) => p.id !== potreroId),
    asignaciones: doc.asignaciones.filter((a) => a.potreroId !== potreroId),
    historial,
  };
}

export function movePotrero(
  doc: PotrerosData,
  potreroId: string,
  dx: number,
  dy: number,
): PotrerosData | null {
  const target = doc.potreros.find((p) => p.id === potreroId);
  if (!target || (!target.polygon && !target.position)) return null;
  const shift = (p: MapPoint) => ({ x: p.x + dx, y: p.y + dy });
  const moved = {
    ...target,
    ...(target.polygon ? { polygon: target.polygon.map(shift) } : {}),
    ...(target.position ? { position: shift(target.position) } : {}),
  };
  return { ...doc, potreros: doc.potreros.map((p) => (p === target ? moved : p)) };
}

export function placePotrero(doc: PotrerosData, potreroId: string, point: MapPoint): PotrerosData | null {
  if (!doc.potreros.some((p) => p.id === potreroId)) return null;
  return {
    ...doc,
    potreros: doc.potreros.map((p) => (p.id === potreroId ? { ...p, position: { ...point } } : p)),
  };
}

export function createMarker(
  doc: PotrerosData,
  form: MarkerForm,
  point: MapPoint,
  now: Date = new Date(),
): PotrerosData {
  const descripcion = form.descripcion.trim() ? form.descripcion : undefined;
  const marker: PotreroMarker = {
    id: `marcador_${now.getTime()}`,
    titulo: form.titulo.trim(),
    ...(descripcion ? { descripcion } : {}),
    icono: form.icono,
    tipo: form.tipo,
    estado: 'pendiente',
    ...(form.fecha ? { fecha: toDisplayDate(form.fecha) } : {}),
    position: { ...point },
    createdAt: todayDisplay(now),
  };
  return { ...doc, marcadores: [...doc.marcadores, marker] };
}

function changeMarker(
  doc: PotrerosData,
  id: string,
  change: (m: PotreroMarker) => PotreroMarker,
): PotrerosData | null {
  if (!doc.marcadores.some((m) => m.id === id)) return null;
  return { ...doc, marcadores: doc.marcadores.map((m) => (m.id === id ? change(m) : m)) };
}

export const moveMarker = (doc: PotrerosData, id: string, dx: number, dy: number) =>
  changeMarker(doc, id, (m) => ({ ...m, position: { x: m.position.x + dx, y: m.position.y + dy } }));

export const setMarkerEstado = (doc: PotrerosData, id: string, estado: MarkerEstado) =>
  changeMarker(doc, id, (m) => ({ ...m, estado }));

export function deleteMarker(doc: PotrerosData, id: string): PotrerosData | null {
  if (!doc.marcadores.some((m) => m.id === id)) return null;
  return { ...doc, marcadores: doc.marcadores.filter((m) => m.id !== id) };
}
