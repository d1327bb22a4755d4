import type { ThemeName } from './themes';

/**
 * The background of the navigation (the sidebar and the phone's bottom bar) in each theme, the
 * `--bg-sidebar` of the style sheet, for colours picked in code that must read on it.
 */
export const NAVIGATION_BACKGROUND: Record<ThemeName, string> = {
  military: '#1a1c1f',
  notion: '#f7f7f5',
  nothing: '#0a0a0a',
  aurora: '#eceae3',
};
