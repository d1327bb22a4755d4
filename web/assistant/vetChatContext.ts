import type { VetChatContext } from './vetChatTypes';

/** Module id (the route name) to the label the assistant is told. */
export const VET_CHAT_MODULE_LABELS: Readonly<Record<string, string>> = {
  sales: 'Finanzas / Ventas de Leche',
  health: 'Plan Sanitario',
  inventory: 'Inventario',
  genealogy: 'Genealogía',
  reproduction: 'Reproducción',
  weaning: 'Destetes',
  supplies: 'Bodega / Insumos',
  documents: 'Documentos',
  activities: 'Actividades',
  ceba: 'Ceba / Engorde',
  personnel: 'Nómina',
  potreros: 'Potreros',
  milk_weighing: 'Pesaje de Leche',
  tracer: 'Trazabilidad',
};

export const SUGGESTED_QUESTIONS: readonly string[] = [
  '¿Qué tratamiento recomiendas para mastitis en vacas?',
  '¿Cómo identifico fiebre en búfalas y qué hacer?',
  '¿Cuáles son los síntomas de neumonía en becerros?',
  '¿Qué vacunas necesita un ternero recién nacido?',
  '¿Cuántos animales tenemos en inventario?',
  '¿Qué medicamentos están por agotarse?',
  '¿Cuál es el estado de salud del hato?',
  '¿Qué tratamientos activos tenemos?',
  '¿Cuál es el calendario de vacunación recomendado?',
  '¿Cómo prevenir enfermedades en época de lluvias?',
  '¿Qué debo revisar diariamente en el ganado?',
];

const own = (key: string) => Object.prototype.hasOwnProperty.call(VET_CHAT_MODULE_LABELS, key);

/** The context of a router path and the active farm. */
export function vetChatContext(
  path: string,
  farm: { id: string; nombre?: string | null } | null | undefined,
): VetChatContext {
  const segment = path.replace(/^\/+/, '').split('/')[0];
  const context: VetChatContext = {};
  if (farm?.id) context.haciendaId = farm.id;
  if (farm?.nombre) context.haciendaName = farm.nombre;
  if (segment === '') {
    context.activeModule = 'situation';
    context.activeModuleLabel = 'Resumen / Situation Room';
  } else if (own(segment)) {
    context.activeModule = segment;
    context.activeModuleLabel = VET_CHAT_MODULE_LABELS[segment];
  } else {
    context.activeModule = segment;
  }
  return context;
}
