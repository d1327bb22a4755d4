// What the panel says while a backup is written or restored.
import type { ExportProgress, ImportProgress } from './backup';

const number = (n: number) => n.toLocaleString('es');
const percent = (share: number) => `${Math.floor(Math.min(1, Math.max(0, share)) * 100)} %`;

export function exportProgressText({ rows, total }: ExportProgress): string {
  return `Exportando… ${percent(total > 0 ? rows / total : 1)} (${number(rows)} de ${number(total)} registros)`;
}

export function importProgressText(progress: ImportProgress): string {
  if (progress.phase === 'uploading') return `Subiendo el archivo… ${percent(progress.share)}`;
  if (progress.phase === 'queued') return 'En cola… otras importaciones del servidor van primero.';
  return 'Aplicando… no cierres esta ventana hasta que termine.';
}
