import { Suspense, useEffect, useState } from 'react';
import { QueryClientProvider } from '@tanstack/react-query';
import { AuthProvider } from '../../access/auth/AuthProvider';
import { ProfileProvider } from '../../access/profiles/ProfileProvider';
import { supabase } from '../../core/supabase';
import { queryClient } from '../../core/queryClient';
import { HaciendaProvider } from '../../core/hacienda/HaciendaProvider';
import { HaciendaScopeBoundary } from '../../core/hacienda/HaciendaScopeBoundary';
import { useHacienda } from '../../core/hacienda/useHacienda';
import { ThemeProvider } from '../../ui/theme/ThemeProvider';
import { useTheme } from '../../ui/theme/useTheme';
import { isThemeName } from '../../ui/theme/themes';
import { salesModule } from '../../modules/SalesModule/module';

const Screen = salesModule.screen!;

// The farm in use and the theme, which the flows switch as a user would in the shell.
function Bar() {
  const { activeHacienda } = useHacienda();
  const { theme, setTheme } = useTheme();
  return (
    <div className="flex gap-2 p-2 text-content">
      <span data-testid="active-farm">{activeHacienda?.nombre ?? 'sin finca'}</span>
      <select
        aria-label="Tema"
        value={theme}
        onChange={(e) => {
          if (isThemeName(e.target.value)) setTheme(e.target.value);
        }}
      >
        {['military', 'notion', 'nothing', 'aurora'].map((t) => (
          <option key={t} value={t}>
            {t}
          </option>
        ))}
      </select>
    </div>
  );
}

export function HarnessApp() {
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
              <Bar />
              <HaciendaScopeBoundary>
                <Suspense fallback={<p>Cargando pantalla...</p>}>
                  <Screen onNavigate={() => {}} />
                </Suspense>
              </HaciendaScopeBoundary>
            </HaciendaProvider>
          </ThemeProvider>
        </ProfileProvider>
      </AuthProvider>
    </QueryClientProvider>
  );
}
