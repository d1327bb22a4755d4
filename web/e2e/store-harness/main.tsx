// A page that mounts the store's or the archive's screen inside the farm context the way the
// application shell does, and reaches the store's services for the older-store move.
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
import { suppliesModule } from '../../modules/SuppliesModule/module';
import { documentsModule } from '../../modules/DocumentsModule/module';
import { suppliesService } from '../../modules/SuppliesModule/services/suppliesService';
import { ThemeProvider } from '../../ui/theme/ThemeProvider';
import '../../index.css';

document.body.className = 'theme-military';

declare global {
  interface Window {
    storeHarness: {
      signIn(email: string, password: string): Promise<string | null>;
      migrateSupplies(): Promise<{ result?: unknown; error?: string }>;
    };
  }
}

window.storeHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
  async migrateSupplies() {
    try {
      return { result: await suppliesService.migrateLocalToCloud() };
    } catch (error) {
      return { error: error instanceof Error ? error.message : JSON.stringify(error) };
    }
  },
};

const Screen = (window.location.hash === '#documents' ? documentsModule : suppliesModule).screen!;

function FarmScreen() {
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

function HarnessApp() {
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
                <FarmScreen />
              </HaciendaScopeBoundary>
            </HaciendaProvider>
          </ThemeProvider>
        </ProfileProvider>
      </AuthProvider>
    </QueryClientProvider>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <HarnessApp />
  </StrictMode>,
);
