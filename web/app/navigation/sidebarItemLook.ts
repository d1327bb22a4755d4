import type { CSSProperties } from 'react';
import type { ThemeName } from '@/ui/theme';

export interface ItemLook {
  row: CSSProperties;
  tile: CSSProperties;
  icon: string;
  label: string;
  bar: CSSProperties;
}

/** The colours of a sidebar row by theme, with c the module's own colour. */
export function sidebarItemLook(theme: ThemeName, c: string, active: boolean, expanded: boolean): ItemLook {
  if (theme === 'nothing')
    return {
      row: active ? { background: 'var(--bg-card)', borderColor: 'var(--border-color)' } : {},
      tile: active ? { background: 'var(--text-main)' } : expanded ? { background: 'var(--bg-card)' } : {},
      icon: active ? 'var(--bg-main)' : 'var(--text-main)',
      label: active ? 'var(--text-display, var(--text-main))' : 'var(--text-dim)',
      bar: { background: 'var(--accent)' },
    };
  if (theme === 'aurora')
    return {
      row: {},
      tile: active
        ? { background: 'var(--accent)' }
        : expanded
          ? { background: 'rgb(var(--accent-rgb) / 0.1)' }
          : {},
      icon: active ? 'var(--bg-main)' : 'var(--accent)',
      label: active ? 'var(--text-main)' : 'var(--text-dim)',
      bar: { background: 'var(--accent)' },
    };
  const white = c === '#ffffff';
  return {
    row: active ? { background: `${c}14`, borderColor: `${c}33` } : {},
    tile: active ? { background: c, boxShadow: `0 0 12px ${c}55` } : {},
    icon: active ? (white ? '#1a1a1a' : '#fff') : `${c}cc`,
    label: active ? (white ? 'var(--text-main)' : c) : 'var(--text-main)',
    bar: { background: c, borderTopRightRadius: 4, borderBottomRightRadius: 4 },
  };
}
