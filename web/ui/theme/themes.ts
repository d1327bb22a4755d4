export type ThemeName = 'military' | 'notion' | 'nothing' | 'aurora';

export interface ThemeInfo {
  id: ThemeName;
  title: string;
  description: string;
  scheme: 'dark' | 'light';
  accent: string;
  idleBorder: string;
}

/** The four themes, in the order every list shows them (picker, sign-in switcher). */
export const THEMES: readonly ThemeInfo[] = [
  {
    id: 'military',
    title: 'Tactical Military',
    description: 'Tema original oscuro, optimizado para bajo consumo y alta legibilidad.',
    scheme: 'dark',
    accent: '#2E8B85',
    idleBorder: '#25272B',
  },
  {
    id: 'notion',
    title: 'Paper White',
    description: 'Alto contraste blanco/negro. Ideal para días de campo con mucho sol.',
    scheme: 'light',
    accent: '#111111',
    idleBorder: '#e0e0e0',
  },
  {
    id: 'nothing',
    title: 'Nothing',
    description: 'OLED negro puro. Tipografía monoespaciada. Sin glassmorphism.',
    scheme: 'dark',
    accent: '#D71921',
    idleBorder: '#222222',
  },
  {
    id: 'aurora',
    title: 'Aurora',
    description: 'Tema claro cálido. Fondo off-white, acento índigo. Nothing Design Light.',
    scheme: 'light',
    accent: '#2C3E7A',
    idleBorder: '#D5D1C8',
  },
];

export const THEME_NAMES: readonly ThemeName[] = THEMES.map((t) => t.id);

export function isThemeName(value: unknown): value is ThemeName {
  return typeof value === 'string' && (THEME_NAMES as readonly string[]).includes(value);
}

/** Families that components test to vary their decoration. */
export const isDarkTheme = (t: ThemeName) => t === 'military' || t === 'nothing';
export const isLightTheme = (t: ThemeName) => t === 'notion' || t === 'aurora';
export const isFlatTheme = (t: ThemeName) => t === 'nothing' || t === 'aurora';
