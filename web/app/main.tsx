// Runs first: the address must lose a sign-in link's tokens before anything reads it.
import './startup/captureAuthTokensNow';
import { applyThemeClass, resolveInitialTheme } from '@/ui/theme/themeSelection';
import '@/index.css';

// The entry stays small, so the page's first script runs and its loading spinner shows as soon as
// the page is there; the libraries and the app load after it.
applyThemeClass(resolveInitialTheme());
import('./startApp').catch(() => {
  const boot = document.getElementById('boot');
  if (!boot) return;
  boot.setAttribute('role', 'alert');
  boot.removeAttribute('aria-label');
  boot.textContent = 'No se pudo iniciar Corralix. Cierre el programa y vuelva a abrirlo.';
});
