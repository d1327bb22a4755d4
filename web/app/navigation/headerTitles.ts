import { MODULES } from '../moduleList';

const withHeader = MODULES.flatMap((m) => (m.header ? [{ id: m.id, ...m.header }] : []));

export const HEADER_TITLES: Record<string, string> = Object.fromEntries(
  withHeader.map((m) => [m.id, m.title]),
);

export const HEADER_SUBTITLES: Record<string, string> = Object.fromEntries(
  withHeader.map((m) => [m.id, m.subtitle]),
);

export const headerTitle = (view: string) => HEADER_TITLES[view] ?? 'Corralix';
export const headerSubtitle = (view: string) => HEADER_SUBTITLES[view] ?? '';
