/** What the backup importer answers. */
export interface ImportResult {
  success: boolean;
  message: string;
  stats?: Partial<Record<string, number>>;
}

/** The detail lines of a successful import, in the order the panel shows them. */
const DETAIL_LINES: readonly [label: string, key: string][] = [
  ['Ventas', 'sales'],
  ['Tratamientos', 'treatments'],
  ['Movimientos', 'movements'],
  ['Nacimientos', 'births'],
  ['Personal', 'personnel'],
  ['Nómina', 'payroll'],
  ['Compradores', 'buyers'],
  ['Actividades', 'activities'],
  ['Ceba Lotes', 'ceba_lotes'],
  ['Ceba Animales', 'ceba_animals'],
  ['Ceba Pesajes', 'ceba_weighings'],
  ['Ceba Ventas', 'ceba_sales'],
  ['Tratamientos Activos', 'active_treatments'],
];

/** The import's result text: the importer's message, with the counts after a success. */
export function importResultText(result: ImportResult): string {
  if (!result.success) return result.message;
  const lines = DETAIL_LINES.map(([label, key]) => `• ${label}: ${result.stats?.[key] ?? 0}`);
  return `${result.message}\n\n📊 Detalles:\n${lines.join('\n')}`;
}
