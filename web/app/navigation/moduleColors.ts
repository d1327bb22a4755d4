import { isLightTheme, NAVIGATION_BACKGROUND, readableShade, type ThemeName } from '@/ui/theme';

export const MODULE_COLORS: Record<string, string> = {
  blue: '#3b82f6',
  emerald: '#10b981',
  sky: '#0ea5e9',
  green: '#22c55e',
  rose: '#f43f5e',
  cyan: '#06b6d4',
  purple: '#a855f7',
  lime: '#84cc16',
  amber: '#f59e0b',
  orange: '#f97316',
  teal: '#14b8a6',
  violet: '#8b5cf6',
  red: '#ef4444',
  indigo: '#6366f1',
  yellow: '#eab308',
  pink: '#ec4899',
  brown: '#92400e',
  white: '#ffffff',
};

export const colorOf = (name: string) => MODULE_COLORS[name] ?? '#10b981';

/**
 * A module's colour as drawn on a theme: white would vanish on the light backgrounds, so it turns
 * near-black there, and any other colour takes its nearest shade that reads on the navigation
 * (the active tab's label is written in it).
 */
export const colorOnTheme = (name: string, theme: ThemeName) => {
  const c = colorOf(name);
  return c === '#ffffff' && isLightTheme(theme) ? '#1a1a1a' : readableShade(c, NAVIGATION_BACKGROUND[theme]);
};

export const MOBILE_PRIMARY_MODULES = ['sales', 'inventory', 'health', 'reproduction'] as const;
