// A page that mounts the pastures screen inside the farm context the way the application shell
// does.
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
import { potrerosModule } from '../../modules/PotrerosModule';
import { ThemeProvider } from '../../ui/theme/ThemeProvider';
import '../../index.css';

document.body.className = 'theme-military';

declare global {
  interface Window {
    potrerosHarness: { signIn(email: string, password: string): Promise<string | null> };
  }
}

window.potrerosHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
};

const Screen = potrerosModule.screen!;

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
