export const ANIMAL_STATUS_LABELS: Record<string, { label: string; color: string }> = {
  activo: { label: 'Activo', color: 'var(--success-text)' },
  vendido: { label: 'Vendido', color: 'var(--warning-text)' },
  muerto: { label: 'Muerto', color: 'var(--danger-text)' },
  transferido: { label: 'Transferido', color: 'var(--purple-text)' },
  desconocido: { label: 'Desconocido', color: 'var(--text-muted)' },
};

export function animalStatusLabel(status: string): { label: string; color: string } {
  return Object.prototype.hasOwnProperty.call(ANIMAL_STATUS_LABELS, status)
    ? ANIMAL_STATUS_LABELS[status]
    : { label: status, color: 'var(--text-muted)' };
}
