// The app itself, loaded by the entry after the page's first paint.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { QueryClientProvider } from '@tanstack/react-query';
import { RouterProvider } from '@tanstack/react-router';
import { queryClient } from '@/core/queryClient';
import '@/core/supabase';
import { router } from './routes/router';
import { ErrorBoundary } from '@/ui/notices/ErrorBoundary';
import { ThemeProvider } from '@/ui/theme';
import { startServiceWorkerCleanup } from './startup/serviceWorkerCleanup';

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
