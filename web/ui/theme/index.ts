export { ThemeProvider } from './ThemeProvider';
export { ThemePicker } from './ThemePicker';
export { useTheme } from './useTheme';
export { THEMES, THEME_NAMES, isThemeName, isDarkTheme, isLightTheme, isFlatTheme } from './themes';
export type { ThemeName, ThemeInfo } from './themes';
export { automaticTheme, resolveInitialTheme, applyThemeClass } from './themeSelection';
export { contrastRatio, readableShade, TEXT_FLOOR, LARGE_TEXT_FLOOR } from './contrast';
export { NAVIGATION_BACKGROUND } from './themeSurfaces';
