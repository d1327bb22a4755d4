import type { ReportFormat, ReportMetaField } from '../reportTypes';

export const EXPORT_FORMATS: { id: ReportFormat; label: string; selectedClass: string }[] = [
  { id: 'pdf', label: 'PDF', selectedClass: 'bg-semantic-danger text-white border-semantic-danger' },
  { id: 'xlsx', label: 'Excel', selectedClass: 'bg-semantic-success text-white border-semantic-success' },
  { id: 'csv', label: 'CSV', selectedClass: 'bg-accent text-white border-accent' },
  { id: 'jpg', label: 'JPG', selectedClass: 'bg-accent text-white border-accent' },
];

/** The shared look of the screens' filter controls inside the export dialog. */
export const REPORT_INPUT_CLASS =
  'bg-surface-card border border-edge rounded-xl px-2 py-1 text-xs text-content focus:outline-none focus:border-accent';

export function offeredFormats(formats: ReportFormat[] | undefined, hasExcel: boolean): ReportFormat[] {
  if (formats) return EXPORT_FORMATS.map((f) => f.id).filter((id) => formats.includes(id));
  return hasExcel ? ['pdf', 'xlsx', 'jpg'] : ['pdf', 'jpg'];
}

export function openingFormat(offered: ReportFormat[], initial: ReportFormat | undefined): ReportFormat {
  return initial && offered.includes(initial) ? initial : offered[0];
}

interface AuthorSources {
  profileName?: string | null;
  user?: { email?: string | null; user_metadata?: Record<string, unknown> } | null;
}

const text = (v: unknown) => (typeof v === 'string' && v.trim() ? v : null);

export function reportAuthor({ profileName, user }: AuthorSources): string | null {
  return (
    text(profileName) ??
    text(user?.user_metadata?.full_name) ??
    text(user?.user_metadata?.name) ??
    text(user?.email) ??
    null
  );
}

/** "Generado por" and "RIF / ID" first, unless the screen gave its own, then the screen's fields. */
export function mergeMetaFields(
  screen: ReportMetaField[],
  author: string | null,
  rif: string | null | undefined,
): ReportMetaField[] {
  const added: ReportMetaField[] = [];
  if (author && !screen.some((f) => f.label === 'Generado por'))
    added.push({ label: 'Generado por', value: author });
  if (rif && !screen.some((f) => f.label === 'RIF' || f.label === 'RIF / ID'))
    added.push({ label: 'RIF / ID', value: rif });
  return [...added, ...screen];
}

export function reportTitleOf(dialogTitle: string): string {
  return dialogTitle.replace('Exportar ', '');
}

/** The preview's scale: the page fits the available width, never drawn larger than itself. */
export function previewScale(availableWidth: number, pageWidth: number): number {
  return Math.min(1, Math.max(0, availableWidth - 16) / pageWidth);
}

export { failureText } from '@/ui/notices/failureText';
