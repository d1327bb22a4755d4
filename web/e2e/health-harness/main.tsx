// A page that mounts the health screen inside the farm context the way the application shell
// does, for end-to-end flows and the plan benchmark.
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
import { healthModule } from '../../modules/HealthModule/module';
import { loadTreatments } from '../../modules/HealthModule/services/treatmentsService';
import {
  filterPlanTreatments,
  INITIAL_PLAN_FILTERS,
  sortPlan,
} from '../../modules/HealthModule/services/planRules';
import '../../index.css';

document.body.className = 'theme-military';

declare global {
  interface Window {
    healthHarness: {
      signIn(email: string, password: string): Promise<string | null>;
      timePlan(): Promise<{ loadMs: number; filterMs: number; count: number; kept: number }>;
    };
  }
}

window.healthHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
  // The plan tab's work on opening (load and sort) and on a change of the status filter.
  async timePlan() {
    const t0 = performance.now();
    const sorted = sortPlan(await loadTreatments());
    const t1 = performance.now();
    const kept = filterPlanTreatments(sorted, { ...INITIAL_PLAN_FILTERS, filterStatus: 'Vencidos' });
    const t2 = performance.now();
    return { loadMs: t1 - t0, filterMs: t2 - t1, count: sorted.length, kept: kept.length };
  },
};

const Screen = healthModule.screen!;

function FarmScreen() {
  const { activeHacienda } = useHacienda();
  if (!activeHacienda) return <p>Cargando finca...</p>;
  return (
    <Suspense fallback={<p>Cargando pantalla...</p>}>
      <Screen onNavigate={() => undefined} />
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
      {/* The reports read the signed-in user and the unlocked profile, as in the application. */}
      <AuthProvider>
        <ProfileProvider>
          <HaciendaProvider key={userId}>
            <HaciendaScopeBoundary>
              <FarmScreen />
            </HaciendaScopeBoundary>
          </HaciendaProvider>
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
