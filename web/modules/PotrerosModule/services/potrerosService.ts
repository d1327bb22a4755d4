// The farm's pasture document: read from its five tables, written whole by one database function
// so a failed save never leaves half a document behind.
import { supabase } from '@/core/supabase';
import { getServiceContext, withHacienda } from '@/core/serviceContext';
import { toDisplayDate, toIsoDate } from '@/platform/bridge';
import { todayDisplay } from './potreroRules';
import {
  emptyPotrerosData,
  type LoadedPotreros,
  type PotrerosData,
  type PotreroAssignment,
  type Potrero,
  type PotreroMarker,
  type PotreroRotation,
} from './potreroTypes';

export const SAVE_FAILED_MESSAGE = 'No se pudo guardar el plano de potreros';
export const NOT_LOADED_MESSAGE =
  'Los potreros no se cargaron; recarga la pantalla antes de guardar para no perder lo guardado.';
export const NO_FARM_MESSAGE = 'Selecciona una hacienda antes de guardar los potreros.';

type Row = Record<string, unknown>;

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const optional = <T>(value: T | null | undefined): T | undefined => (value == null ? undefined : value);

function toPotrero(row: Row): Potrero {
  const potrero: Potrero = {
    id: text(row.id),
    user_id: text(row.user_id),
    nombre: text(row.nombre),
    color: text(row.color),
    created_at: text(row.created_at),
    updated_at: text(row.updated_at),
  };
  const polygon = optional(row.polygon as Potrero['polygon'] | null);
  const position = optional(row.position as Potrero['position'] | null);
  const dxfEntityIds = optional(row.dxf_entity_ids as string[] | null);
  const area = row.area_hectareas == null ? undefined : Number(row.area_hectareas);
  if (polygon) potrero.polygon = polygon;
  if (position) potrero.position = position;
  if (dxfEntityIds) potrero.dxfEntityIds = dxfEntityIds;
  if (area !== undefined) potrero.areaHectareas = area;
  return potrero;
}

function toAssignment(row: Row): PotreroAssignment {
  const assignment: PotreroAssignment = {
    id: text(row.id),
    user_id: text(row.user_id),
    potreroId: text(row.potrero_id),
    lote: text(row.lote),
    fechaEntrada: toDisplayDate(text(row.fecha_entrada)),
    created_at: text(row.created_at),
    updated_at: text(row.updated_at),
  };
  if (row.fecha_rotacion_programada != null) {
    assignment.fechaRotacionProgramada = toDisplayDate(text(row.fecha_rotacion_programada));
  }
  if (row.notas != null) assignment.notas = text(row.notas);
  return assignment;
}

function toRotation(row: Row): PotreroRotation {
  const rotation: PotreroRotation = {
    id: text(row.id),
    user_id: text(row.user_id),
    lote: text(row.lote),
    potreroOrigenId: text(row.potrero_origen_id),
    potreroDestinoId: text(row.potrero_destino_id),
    fecha: toDisplayDate(text(row.fecha)),
    diasEnPotrero: Number(row.dias_en_potrero ?? 0),
    created_at: text(row.created_at),
  };
  // The database keeps these when a pasture is removed; the save never sends them.
  if (text(row.potrero_origen_nombre)) rotation.potreroOrigenNombre = text(row.potrero_origen_nombre);
  if (text(row.potrero_destino_nombre)) rotation.potreroDestinoNombre = text(row.potrero_destino_nombre);
  return rotation;
}

// The creation day is stored at 00:00 UTC; a server in another zone may answer that instant with
// its own offset, so the day is read back in UTC.
function creationDay(created: string): string {
  const instant = new Date(created);
  const day = created.length > 10 && !Number.isNaN(instant.getTime()) ? instant.toISOString() : created;
  return toDisplayDate(day.slice(0, 10));
}

function toMarker(row: Row): PotreroMarker {
  const created = text(row.created_at);
  const marker: PotreroMarker = {
    id: text(row.id),
    user_id: text(row.user_id),
    titulo: text(row.titulo),
    icono: text(row.icono),
    tipo: row.tipo as PotreroMarker['tipo'],
    estado: row.estado as PotreroMarker['estado'],
    position: row.position as PotreroMarker['position'],
    createdAt: created ? creationDay(created) : todayDisplay(),
    updated_at: text(row.updated_at),
  };
  if (row.descripcion != null) marker.descripcion = text(row.descripcion);
  if (row.fecha != null) marker.fecha = toDisplayDate(text(row.fecha));
  return marker;
}

/** The farm's document; any failure gives the empty document, marked as not loaded. */
export async function loadPotrerosData(): Promise<LoadedPotreros> {
  try {
    const { userId, haciendaId } = await getServiceContext();
    const read = (table: string) =>
      withHacienda(supabase.from(table).select('*').eq('user_id', userId), haciendaId);
    const [map, potreros, asignaciones, historial, marcadores] = await Promise.all([
      read('potrero_maps').eq('name', 'default').maybeSingle(),
      read('potreros').order('nombre', { ascending: true }),
      read('potrero_assignments').order('fecha_entrada', { ascending: false }),
      // Moves of one day keep the order they were made in.
      read('potrero_rotation_history')
        .order('fecha', { ascending: false })
        .order('created_at', { ascending: false }),
      read('potrero_markers').order('created_at', { ascending: false }),
    ]);
    for (const result of [map, potreros, asignaciones, historial, marcadores]) {
      if (result.error) throw result.error;
    }
    const data = emptyPotrerosData();
    const mapRow = map.data as Row | null;
    if (mapRow) {
      data.mapId = text(mapRow.id);
      if (mapRow.dxf_data != null) data.dxfData = mapRow.dxf_data as PotrerosData['dxfData'];
    }
    data.potreros = ((potreros.data ?? []) as Row[]).map(toPotrero);
    data.asignaciones = ((asignaciones.data ?? []) as Row[]).map(toAssignment);
    data.historial = ((historial.data ?? []) as Row[]).map(toRotation);
    data.marcadores = ((marcadores.data ?? []) as Row[]).map(toMarker);
    return { data, loaded: true };
  } catch (error) {
    console.error('Error loading potreros:', error);
    return { data: emptyPotrerosData(), loaded: false, failure: error ?? new Error() };
  }
}

const isoOrNull = (day: string | undefined) => (day ? toIsoDate(day) : null);

/** The document with every missing id made, and the rows the database function writes. */
function prepare(doc: PotrerosData) {
  const withId = <T extends { id: string }>(item: T): T =>
    item.id ? item : { ...item, id: crypto.randomUUID() };
  const potreros = (doc.potreros ?? []).map(withId);
  const savedIds = new Set(potreros.map((p) => p.id));
  const asignaciones = (doc.asignaciones ?? []).map(withId);
  const historial = (doc.historial ?? []).map(withId);
  const marcadores = (doc.marcadores ?? []).map(withId);
  const rows = {
    map_id: doc.mapId ?? null,
    dxf_data: doc.dxfData ?? null,
    potreros: potreros.map((p) => ({
      id: p.id,
      nombre: p.nombre,
      color: p.color,
      polygon: p.polygon ?? null,
      position: p.position ?? null,
      dxf_entity_ids: p.dxfEntityIds ?? null,
      area_hectareas: p.areaHectareas ?? null,
    })),
    assignments: asignaciones
      .filter((a) => savedIds.has(a.potreroId))
      .map((a) => ({
        id: a.id,
        potrero_id: a.potreroId,
        lote: a.lote,
        fecha_entrada: isoOrNull(a.fechaEntrada),
        fecha_rotacion_programada: isoOrNull(a.fechaRotacionProgramada),
        notas: a.notas ?? null,
      })),
    history: historial.map((h) => ({
      id: h.id,
      lote: h.lote,
      potrero_origen_id: savedIds.has(h.potreroOrigenId) ? h.potreroOrigenId : null,
      potrero_destino_id: savedIds.has(h.potreroDestinoId) ? h.potreroDestinoId : null,
      fecha: isoOrNull(h.fecha),
      dias_en_potrero:
        typeof h.diasEnPotrero === 'number' && Number.isFinite(h.diasEnPotrero) ? h.diasEnPotrero : 0,
    })),
    markers: marcadores.map((m) => ({
      id: m.id,
      titulo: m.titulo,
      descripcion: m.descripcion ?? null,
      icono: m.icono,
      tipo: m.tipo,
      estado: m.estado,
      fecha: isoOrNull(m.fecha),
      position: m.position,
      created_at: m.createdAt ? `${toIsoDate(m.createdAt)}T00:00:00.000Z` : new Date().toISOString(),
    })),
  };
  return { doc: { ...doc, potreros, asignaciones, historial, marcadores }, rows };
}

/**
 * Saves the whole document and returns it as saved (with its plan row's id). A document whose
 * load failed is refused, so a failed load can never blank what is stored.
 */
export async function savePotrerosData(document: LoadedPotreros): Promise<PotrerosData> {
  if (!document.loaded) throw new Error(NOT_LOADED_MESSAGE);
  const { haciendaId } = await getServiceContext();
  if (!haciendaId) throw new Error(NO_FARM_MESSAGE);
  const { doc, rows } = prepare(document.data);
  const { data, error } = await supabase.rpc('save_potrero_document', {
    p_hacienda_id: haciendaId,
    p_document: rows,
  });
  if (error) throw error;
  if (typeof data !== 'string' || !data) throw new Error(SAVE_FAILED_MESSAGE);
  return { ...doc, mapId: data };
}
