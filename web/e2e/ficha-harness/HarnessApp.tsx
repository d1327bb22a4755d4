import { QueryClientProvider } from '@tanstack/react-query';
import { AuthProvider } from '../../access/auth/AuthProvider';
import { useAuth } from '../../access/auth/useAuth';
import { queryClient } from '../../core/queryClient';
import { AnimalFichaProvider } from '../../core/ficha/AnimalFichaProvider';
import { useAnimalFicha } from '../../core/ficha/animalFichaContext';
import { HaciendaProvider } from '../../core/hacienda/HaciendaProvider';
import { HaciendaScopeBoundary } from '../../core/hacienda/HaciendaScopeBoundary';
import { useHacienda } from '../../core/hacienda/useHacienda';
import { GlobalAnimalSearch } from '../../core/search/GlobalAnimalSearch';

function Screen() {
  const { activeHacienda } = useHacienda();
  const { isOpen, openFicha } = useAnimalFicha();
  window.fichaHarness.open = (id) => openFicha(id);
  return (
    <section className="p-6 text-content">
      <p data-testid="active-farm">{activeHacienda?.nombre ?? 'sin finca'}</p>
      <p data-testid="ficha-open">{isOpen ? 'abierta' : 'cerrada'}</p>
    </section>
  );
}

function SignedIn() {
  const { user } = useAuth();
  if (!user) return <p>Sin sesión</p>;
  return (
    <HaciendaProvider key={user.id}>
      <HaciendaScopeBoundary>
        <AnimalFichaProvider
          navigate={(path) => window.fichaHarness.navigatedTo.push(path)}
          loadNeighbours={() => import('../../app/ficha/fichaNeighbours').then((m) => m.fichaNeighbours)}
        >
          <Screen />
          <GlobalAnimalSearch />
        </AnimalFichaProvider>
      </HaciendaScopeBoundary>
    </HaciendaProvider>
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
