import type { AccountMember } from './teamService';

/** Status badge: label and the Tailwind classes of its colour; unknown statuses read as active. */
export function statusBadge(status: string): { label: string; className: string } {
  if (status === 'invited') {
    return { label: 'Invitado', className: 'bg-semantic-warning/10 text-semantic-warning' };
  }
  if (status === 'suspended') {
    return { label: 'Suspendido', className: 'bg-semantic-danger/10 text-semantic-danger' };
  }
  return { label: 'Activo', className: 'bg-semantic-success/10 text-semantic-success' };
}

export const memberName = (m: AccountMember) => m.display_name || m.invited_email || 'Sin nombre';

export const memberInitial = (m: AccountMember) =>
  (m.display_name || m.invited_email || '?').charAt(0).toUpperCase();

/** "N miembro(s)": every member not suspended. */
export const memberCountText = (members: AccountMember[]) => {
  const n = members.filter((m) => m.status !== 'suspended').length;
  return `${n} miembro${n === 1 ? '' : 's'}`;
};

/** The farm's name from the visible list, else the first 8 characters of its id. */
export const farmLabel = (id: string, farms: { id: string; nombre: string }[]) =>
  farms.find((f) => f.id === id)?.nombre ?? id.slice(0, 8);
