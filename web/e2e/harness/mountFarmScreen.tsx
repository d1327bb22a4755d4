// Mounts one module screen inside the signed-in farm context, the way the application shell
// does, for the harness pages of a screen's end-to-end flows.
import { StrictMode, Suspense, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { QueryClientProvider } from '@tanstack/react-query';
import { AuthProvider } from '../../access/auth/AuthProvider';
import { ProfileProvider } from '../../access/profiles/ProfileProvider';
import { supabase } from '../../core/supabase';
import { queryClient } from '../../core/queryClient';
import { HaciendaProvider } from '../../core/hacienda/HaciendaProvider';
import { HaciendaScopeBoundary } from '../../core/hacienda/HaciendaScopeBoundary';
import { useHacienda } from '../../core/hacienda/useHacienda';
import type { ModuleDescriptor } from '../../modules/moduleDescriptor';

type ModuleScreen = NonNullable<ModuleDescriptor['screen']>;
import { ThemeProvider } from '../../ui/theme/ThemeProvider';

function FarmScreen({ Screen }: { Screen: ModuleScreen }) {
  const { activeHacienda } = useHacienda();
  if (!activeHacienda) return <p>Cargando finca...</p>;
  return (
    <Suspense fallback={<p>Cargando pantalla...</p>}>
      <div className="p-4">
        <Screen onNavigate={() => undefined} />
      </div>
    </Suspense>
  );
}

function HarnessApp({ Screen }: { Screen: ModuleScreen }) {
  const [userId, setUserId] = useState<string | null>(null);
  useEffect(() => {
    const { data } = supabase.auth.onAuthStateChange((_event, session) =>
      setUserId(session?.user.id ?? null),
    );
    return () => data.subscription.unsubscribe();
  }, []);
  if (!userId) return <p>Sin sesión</p>;
  return (
    <QueryClientProvider client={queryClient}>
      <AuthProvider>
        <ProfileProvider>
          <ThemeProvider>
            <HaciendaProvider key={userId}>
              <HaciendaScopeBoundary>
                <FarmScreen Screen={Screen} />
              </HaciendaScopeBoundary>
            </HaciendaProvider>
          </ThemeProvider>
        </ProfileProvider>
      </AuthProvider>
    </QueryClientProvider>
  );
}

export function mountFarmScreen(Screen: ModuleScreen): void {
  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <HarnessApp Screen={Screen} />
    </StrictMode>,
  );
}
