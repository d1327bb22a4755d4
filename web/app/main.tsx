// Runs first: the address must lose a sign-in link's tokens before anything reads it.
import './startup/captureAuthTokensNow';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { QueryClientProvider } from '@tanstack/react-query';
import { RouterProvider } from '@tanstack/react-router';
import { queryClient } from '@/core/queryClient';
import '@/core/supabase';
import { router } from './routes/router';
import { ErrorBoundary } from '@/ui/notices/ErrorBoundary';
import { ThemeProvider, applyThemeClass, resolveInitialTheme } from '@/ui/theme';
import { startServiceWorkerCleanup } from './startup/serviceWorkerCleanup';
import '@/index.css';

applyThemeClass(resolveInitialTheme());
startServiceWorkerCleanup();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ErrorBoundary>
      <QueryClientProvider client={queryClient}>
        <ThemeProvider>
          <RouterProvider router={router} />
        </ThemeProvider>
      </QueryClientProvider>
    </ErrorBoundary>
  </StrictMode>,
);
