/** How the row selector writes a cell. */
export function previewCellText(value: unknown): string {
  if (value === undefined || value === null) return '—';
  if (typeof value === 'number') return value.toLocaleString();
  if (typeof value === 'string') return value;
  if (typeof value === 'boolean') return value ? 'Sí' : 'No';
  if (value instanceof Date) return value.toLocaleDateString('es-VE');
  return String(value);
}
