import { THEME_NAMES, isThemeName, type ThemeName } from './themes';

export const THEME_KEY = 'app-theme';
export const THEME_MANUAL_KEY = 'app-theme-manual';

/** Military by day (06:00 to 18:59 local time), nothing by night. */
export function automaticTheme(now: Date = new Date()): ThemeName {
  const hour = now.getHours();
  return hour >= 6 && hour < 19 ? 'military' : 'nothing';
}

function readStorage(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function isManualTheme(): boolean {
  return readStorage(THEME_MANUAL_KEY) === 'true';
}

/** The stored pick when the user made one, else the theme of the hour. */
export function resolveInitialTheme(now: Date = new Date()): ThemeName {
  if (isManualTheme()) {
    const stored = readStorage(THEME_KEY);
    if (isThemeName(stored)) return stored;
  }
  return automaticTheme(now);
}

export function applyThemeClass(name: ThemeName): void {
  const body = document.body.classList;
  for (const t of THEME_NAMES) body.remove(`theme-${t}`);
  body.add(`theme-${name}`);
}

// Paper White is also set inline on the root element so that it wins over
// anything that reads the root palette before the body class applies.
const NOTION_INLINE_VARIABLES: Record<string, string> = {
  '--bg-main': '#ffffff',
  '--bg-sidebar': '#f7f7f5',
  '--bg-card': '#ffffff',
  '--bg-card-hover': '#f3f3f0',
  '--bg-input': '#f7f7f5',
  '--glass-border': '#e5e5e5',
  '--border-color': '#e0e0e0',
  '--accent': '#111111',
  '--accent-hover': '#374151',
  '--success': '#04694b',
  '--warning': '#954508',
  '--danger': '#ad1c1c',
  '--danger-bright': '#ef4444',
  '--purple': '#5b21b6',
  '--maroon': '#9b1c1c',
  '--text-main': '#111111',
  '--text-dim': '#4b5563',
  '--text-muted': '#848d9c',
  '--shadow-sm': '0 1px 2px rgba(0,0,0,.06)',
  '--shadow-md': '0 4px 12px rgba(0,0,0,.08)',
  '--shadow-glass': 'none',
  '--glass-blur': '0px',
};

export function applyRootVariables(name: ThemeName): void {
  const style = document.documentElement.style;
  for (const [variable, value] of Object.entries(NOTION_INLINE_VARIABLES)) {
    if (name === 'notion') style.setProperty(variable, value);
    else style.removeProperty(variable);
  }
}

function writeStorage(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Storage may be unavailable (private mode); the theme still applies for this load.
  }
}

export const storeTheme = (name: ThemeName) => writeStorage(THEME_KEY, name);

/** Once set, the hour of day never picks the theme again in this browser. */
export const storeManualFlag = () => writeStorage(THEME_MANUAL_KEY, 'true');
