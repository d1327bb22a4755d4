// The archive's fixed choices: colours, spine and shelf icons, alarm days, and how each expiry
// state is drawn.
import {
  Archive,
  Briefcase,
  CalendarX,
  Clock,
  FileBox,
  FileSignature,
  FileText,
  Files,
  Folder,
  Plus,
  Scale,
  ShieldCheck,
  TriangleAlert,
  type LucideIcon,
} from 'lucide-react';
import type { ExpiryStatus } from './documentTypes';

export const DOCUMENT_COLORS = [
  '#3B82F6',
  '#10B981',
  '#F59E0B',
  '#EF4444',
  '#8B5CF6',
  '#EC4899',
  '#06B6D4',
  '#84CC16',
  '#F97316',
  '#6366F1',
] as const;

export const SPINE_ICONS: { id: string; icon: LucideIcon }[] = [
  { id: 'file-text', icon: FileText },
  { id: 'scale', icon: Scale },
  { id: 'plus', icon: Plus },
  { id: 'shield-check', icon: ShieldCheck },
  { id: 'file-signature', icon: FileSignature },
];

export const DOCUMENT_SHELF_ICONS: { id: string; icon: LucideIcon }[] = [
  { id: 'folder', icon: Folder },
  ...SPINE_ICONS,
  { id: 'archive', icon: Archive },
  { id: 'briefcase', icon: Briefcase },
  { id: 'file-box', icon: FileBox },
  { id: 'files', icon: Files },
];

export const spineIcon = (id: string | null | undefined): LucideIcon =>
  SPINE_ICONS.find((s) => s.id === id)?.icon ?? SPINE_ICONS[0].icon;
export const shelfIcon = (id: string | null | undefined): LucideIcon =>
  DOCUMENT_SHELF_ICONS.find((s) => s.id === id)?.icon ?? DOCUMENT_SHELF_ICONS[0].icon;

export const ALARM_DAY_OPTIONS = [60, 30, 15, 7, 3, 1] as const;
export const DEFAULT_ALARM_DAYS = [30, 7, 1];

/** Takes a day out of the alarm list, or adds it keeping the list in descending order. */
export function toggleAlarmDay(days: number[], day: number): number[] {
  return days.includes(day) ? days.filter((d) => d !== day) : [...days, day].sort((a, b) => b - a);
}

export const EXPIRY_LOOK: Record<
  ExpiryStatus,
  { label: string | null; icon: LucideIcon | null; text: string; dot: string }
> = {
  expired: { label: 'Vencido', icon: CalendarX, text: 'text-semantic-danger', dot: 'bg-semantic-danger' },
  danger: {
    label: 'Urgente',
    icon: TriangleAlert,
    text: 'text-semantic-danger',
    dot: 'bg-semantic-danger animate-pulse',
  },
  warning: { label: 'Próximo', icon: Clock, text: 'text-semantic-warning', dot: 'bg-semantic-warning' },
  ok: { label: null, icon: null, text: 'text-semantic-success', dot: 'bg-semantic-success' },
};

/** "Hace {d} días", "Hoy" or "{d} días", as the panel lists a document. */
export function panelDaysText(days: number): string {
  if (days < 0) return `Hace ${Math.abs(days)} días`;
  return days === 0 ? 'Hoy' : `${days} días`;
}

/** The spine's tooltip line, with its colour class. */
export function spineDaysText(days: number): { text: string; tone: string } {
  const text =
    days < 0 ? `Vencido hace ${Math.abs(days)} días` : days === 0 ? 'Vence hoy' : `Vence en ${days} días`;
  const tone =
    days <= 7 ? 'text-semantic-danger' : days <= 30 ? 'text-semantic-warning' : 'text-semantic-success';
  return { text, tone };
}

export const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);
