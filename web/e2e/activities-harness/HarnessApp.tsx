import { QueryClientProvider } from '@tanstack/react-query';
import { AuthProvider } from '../../access/auth/AuthProvider';
import { useAuth } from '../../access/auth/useAuth';
import { ProfileProvider } from '../../access/profiles/ProfileProvider';
import { queryClient } from '../../core/queryClient';
import { HaciendaProvider } from '../../core/hacienda/HaciendaProvider';
import { HaciendaScopeBoundary } from '../../core/hacienda/HaciendaScopeBoundary';
import { useHacienda } from '../../core/hacienda/useHacienda';
import ActivitiesScreen from '../../modules/ActivitiesModule/ActivitiesScreen';

function Screen() {
  const { activeHacienda } = useHacienda();
  if (!activeHacienda) return <p>Sin finca</p>;
  // The screen's own time starts here, once the account and its farm are known.
  if (!window.activitiesHarness.startedAt) window.activitiesHarness.startedAt = performance.now();
  return (
    <main className="min-h-screen bg-surface-main text-content">
      <p className="sr-only" data-testid="active-farm">
        {activeHacienda.nombre}
      </p>
      <ActivitiesScreen />
    </main>
  );
}

function SignedIn() {
  const { user } = useAuth();
  if (!user) return <p>Sin sesión</p>;
  return (
    <ProfileProvider key={user.id}>
      <HaciendaProvider>
        <HaciendaScopeBoundary>
          <Screen />
        </HaciendaScopeBoundary>
      </HaciendaProvider>
    </ProfileProvider>
  );
}

export function HarnessApp() {
  return (
    <QueryClientProvider client={queryClient}>
      <AuthProvider>
        <SignedIn />
      </AuthProvider>
    </QueryClientProvider>
  );
}
