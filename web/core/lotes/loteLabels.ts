export const LOTE_TIPO_LABELS: Record<string, string> = {
  produccion: 'Produccion',
  ceba: 'Ceba',
  cria: 'Cria',
  seca: 'Seca',
  custom: 'Personalizado',
};

export const LOTE_COLORS: readonly string[] = [
  '#3b82f6',
  '#22c55e',
  '#8b5cf6',
  '#f97316',
  '#ec4899',
  '#14b8a6',
  '#eab308',
  '#6366f1',
  '#ef4444',
  '#06b6d4',
  '#84cc16',
  '#f43f5e',
];

export function loteTipoLabel(tipo: string): string {
  return Object.prototype.hasOwnProperty.call(LOTE_TIPO_LABELS, tipo) ? LOTE_TIPO_LABELS[tipo] : tipo;
}

/** "n word", with "s" unless n is 1. */
export function plural(count: number, word: string, suffix = 's'): string {
  return `${count} ${word}${count === 1 ? '' : suffix}`;
}

/** The message of a failure, in the user's language where the database gave a code. */
export function loteErrorMessage(error: unknown, fallback: string): string {
  const record = error as { code?: string; message?: string } | null;
  if (record?.code === '23505') return 'Ya existe un lote con ese nombre en esta hacienda.';
  return record?.message || fallback;
}

/** Why a bulk move changed nothing; the database's own reason when it gave one. */
export function moveFailureText(error: unknown): string {
  const record = error as { code?: string; message?: string } | null;
  if (record?.code && record.message) {
    return `No se movió ningún animal: ${record.message.replace(/\.+$/, '')}.`;
  }
  return 'No se movió ningún animal: no se pudo conectar con el servidor. Revisa la conexión e inténtalo de nuevo.';
}

/** Tells that selected animals left the farm's live herd and were dropped from the selection. */
export function staleSelectionNotice(count: number): string {
  return count === 1
    ? 'Se quitó de la selección 1 animal que ya no está activo en esta hacienda.'
    : `Se quitaron de la selección ${count} animales que ya no están activos en esta hacienda.`;
}
