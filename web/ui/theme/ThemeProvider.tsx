import { useCallback, useEffect, useLayoutEffect, useMemo, useState, type ReactNode } from 'react';
import { ThemeContext } from './themeContext';
import type { ThemeName } from './themes';
import {
  applyRootVariables,
  applyThemeClass,
  automaticTheme,
  isManualTheme,
  resolveInitialTheme,
  storeManualFlag,
  storeTheme,
} from './themeSelection';

const AUTOMATIC_RECHECK_MS = 60_000;

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [manual, setManual] = useState(isManualTheme);
  const [theme, setThemeState] = useState<ThemeName>(() => resolveInitialTheme());

  // Until the user picks a theme by hand it follows the hour of day.
  useEffect(() => {
    if (manual) return;
    setThemeState(automaticTheme());
    const timer = window.setInterval(() => setThemeState(automaticTheme()), AUTOMATIC_RECHECK_MS);
    return () => window.clearInterval(timer);
  }, [manual]);

  // Before paint, so no frame is drawn in the old palette.
  useLayoutEffect(() => {
    applyThemeClass(theme);
    storeTheme(theme);
    applyRootVariables(theme);
  }, [theme]);

  const setTheme = useCallback((name: ThemeName) => {
    setManual(true);
    storeManualFlag();
    setThemeState(name);
  }, []);

  const value = useMemo(() => ({ theme, setTheme }), [theme, setTheme]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}
