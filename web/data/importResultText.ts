/** What one list of the file came to, as the importer reads it from the database. */
export interface ListOutcome {
  added: number;
  skipped: number;
  refused: number;
  replaced?: number;
  foreign_ids?: number;
  reasons?: string[];
}

/** What the backup importer answers. */
export interface ImportResult {
  success: boolean;
  message: string;
  stats?: Partial<Record<string, number>>;
  lists?: Record<string, ListOutcome>;
}

/** The lists' names as the farmer knows them. */
const LIST_LABELS: Record<string, string> = {
  lotes: 'Lotes',
  animals: 'Animales',
  breed_shares: 'Razas de animales',
  animal_events: 'Eventos de animales',
  animal_deaths: 'Muertes',
  births: 'Nacimientos',
  movements: 'Movimientos',
  sales: 'Ventas',
  treatments: 'Tratamientos',
  personnel: 'Personal',
  payroll: 'Nómina',
  loans: 'Préstamos',
  'loans.pagos': 'Abonos de préstamos',
  supply_shelves: 'Estantes de insumos',
  supplies: 'Insumos',
  supply_movements: 'Movimientos de insumos',
  potrero_maps: 'Planos de potreros',
  potreros: 'Potreros',
  potrero_assignments: 'Asignaciones de potreros',
  potrero_rotation_history: 'Rotaciones de potreros',
  potrero_markers: 'Marcas del plano',
  buyers: 'Compradores',
  'buyers.pricing': 'Precios de compradores',
  activities: 'Actividades',
  calendar_entries: 'Calendario',
  ceba_lotes: 'Ceba Lotes',
  ceba_animals: 'Ceba Animales',
  ceba_weighings: 'Ceba Pesajes',
  ceba_sales: 'Ceba Ventas',
  'ceba_sales.animals': 'Ceba Animales vendidos',
  ceba_health_events: 'Ceba Sanidad',
  ceba_lot_transfers: 'Ceba Traslados',
  milk_lactation_periods: 'Lactancias',
  milk_weighing_records: 'Pesajes de leche',
  active_treatments: 'Tratamientos Activos',
  'active_treatments.applications': 'Aplicaciones de tratamientos',
  weaning_events: 'Destetes',
  reproduction_cycles: 'Ciclos reproductivos',
  reproduction_events: 'Eventos reproductivos',
  pregnancy_records: 'Preñeces',
  palpation_records: 'Palpaciones',
  document_shelves: 'Estantes de documentos',
  documents: 'Documentos',
  expenses: 'Gastos',
  reproduction_config: 'Ajustes de reproducción',
  'animals.identifiers': 'Identificadores de animales',
  ceba_categories: 'Categorías de ceba',
  report_presets: 'Reportes guardados',
  module_feature_flags: 'Módulos activados',
};

function listLine(name: string, list: ListOutcome): string[] {
  const parts = [`${list.added} agregados`, `${list.skipped} ya estaban`, `${list.refused} rechazados`];
  if (list.replaced) parts.splice(1, 0, `${list.replaced} reemplazados`);
  const lines = [`• ${LIST_LABELS[name] ?? name}: ${parts.join(', ')}`];
  for (const reason of list.reasons ?? []) lines.push(`    ✖ ${reason}`);
  return lines;
}

/**
 * The import's result text: the importer's message and, after a success, one line per list that
 * the file carried rows of (added, already there, refused, and why), then a note when rows came
 * with ids of another account.
 */
export function importResultText(result: ImportResult): string {
  if (!result.success) return result.message;
  const lists = Object.entries(result.lists ?? {}).filter(
    ([, list]) => list.added + list.skipped + list.refused + (list.replaced ?? 0) > 0,
  );
  const lines =
    lists.length > 0
      ? lists.flatMap(([name, list]) => listLine(name, list))
      : ['• El archivo no traía registros.'];
  const foreign = lists.reduce((sum, [, list]) => sum + (list.foreign_ids ?? 0), 0);
  const notes =
    foreign > 0
      ? [
          '',
          `ℹ️ ${foreign} registros traían identificadores que no son de esta cuenta: se guardaron como registros nuevos con identificadores propios; los datos de la otra cuenta no se tocaron.`,
        ]
      : [];
  return `${result.message}\n\n📊 Detalles:\n${[...lines, ...notes].join('\n')}`;
}
