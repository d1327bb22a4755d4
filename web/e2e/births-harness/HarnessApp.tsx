import { QueryClientProvider } from '@tanstack/react-query';
import { AuthProvider } from '../../access/auth/AuthProvider';
import { useAuth } from '../../access/auth/useAuth';
import { ProfileProvider } from '../../access/profiles/ProfileProvider';
import { queryClient } from '../../core/queryClient';
import { AnimalFichaProvider } from '../../core/ficha/AnimalFichaProvider';
import { HaciendaProvider } from '../../core/hacienda/HaciendaProvider';
import { HaciendaScopeBoundary } from '../../core/hacienda/HaciendaScopeBoundary';
import { useHacienda } from '../../core/hacienda/useHacienda';
import { ThemeProvider } from '../../ui/theme/ThemeProvider';
import { InventoryModule } from '../../modules/InventoryModule/InventoryModule';

function Screen() {
  const { activeHacienda } = useHacienda();
  if (!activeHacienda) return <p>Sin finca</p>;
  return (
    <section className="p-6 text-content">
      <p data-testid="active-farm">{activeHacienda.nombre}</p>
      <InventoryModule key={activeHacienda.id} />
    </section>
  );
}

function SignedIn() {
  const { user } = useAuth();
  if (!user) return <p>Sin sesión</p>;
  return (
    <HaciendaProvider key={user.id}>
      <HaciendaScopeBoundary>
        <AnimalFichaProvider navigate={() => {}}>
          <Screen />
        </AnimalFichaProvider>
      </HaciendaScopeBoundary>
    </HaciendaProvider>
  );
}

export function HarnessApp() {
  return (
    <QueryClientProvider client={queryClient}>
      <AuthProvider>
        <ProfileProvider>
          <ThemeProvider>
            <SignedIn />
          </ThemeProvider>
        </ProfileProvider>
      </AuthProvider>
    </QueryClientProvider>
  );
}
