import { Suspense, useEffect, useState, type ReactNode } from 'react';
import { QueryClientProvider } from '@tanstack/react-query';
import { AuthProvider } from '../../access/auth/AuthProvider';
import { ProfileProvider } from '../../access/profiles/ProfileProvider';
import { supabase } from '../../core/supabase';
import { queryClient } from '../../core/queryClient';
import { AnimalFichaContext, useAnimalFicha } from '../../core/ficha/animalFichaContext';
import { AnimalFichaProvider } from '../../core/ficha/AnimalFichaProvider';
import { HaciendaProvider } from '../../core/hacienda/HaciendaProvider';
import { HaciendaScopeBoundary } from '../../core/hacienda/HaciendaScopeBoundary';
import { useHacienda } from '../../core/hacienda/useHacienda';
import { ThemeProvider } from '../../ui/theme/ThemeProvider';
import { inventoryModule } from '../../modules/InventoryModule/module';
import { reproductionModule } from '../../modules/ReproductionModule/module';
import { genealogyModule } from '../../modules/GenealogyModule/module';
import { milkWeighingModule } from '../../modules/MilkWeighingModule/module';
import { tracerModule } from '../../modules/TracerModule/module';
import { weaningModule } from '../../modules/WeaningModule/module';

// The screen under test, named by the page address: `?module=reproduction`.
const screens = {
  inventory: inventoryModule,
  reproduction: reproductionModule,
  genealogy: genealogyModule,
  milk_weighing: milkWeighingModule,
  weaning: weaningModule,
  tracer: tracerModule,
};
const params = new URLSearchParams(window.location.search);
const chosen = params.get('module') ?? 'inventory';
// `&ficha=real` draws the animal record itself, as the application shell does.
const realFicha = params.get('ficha') === 'real';
const Screen = screens[chosen as keyof typeof screens].screen!;

function FarmBar() {
  const { haciendas, activeHaciendaId, activeHacienda, switchHacienda } = useHacienda();
  return (
    <div className="flex gap-2 p-2 text-content">
      <select
        aria-label="Finca activa"
        value={activeHaciendaId ?? ''}
        onChange={(e) => switchHacienda(e.target.value)}
      >
        {haciendas.map((h) => (
          <option key={h.id} value={h.id}>
            {h.nombre}
          </option>
        ))}
      </select>
      <span data-testid="active-farm">{activeHacienda?.nombre ?? 'sin finca'}</span>
    </div>
  );
}

// Records the animal records the screen opens instead of drawing them, with the code it names.
function FichaStub({ children }: { children: ReactNode }) {
  const [opened, setOpened] = useState<string[]>([]);
  const value = {
    openFicha: (id: string, options?: { code?: string | null }) =>
      setOpened((list) => [...list, options?.code ? `${id}:${options.code}` : id]),
    closeFicha: () => {},
    navigateToModule: () => {},
    isOpen: false,
  };
  return (
    <AnimalFichaContext.Provider value={value}>
      {children}
      <p data-testid="opened-fichas">{opened.join(',')}</p>
    </AnimalFichaContext.Provider>
  );
}

// The animal record over the screen, opened by the flow through `screenHarness.openFicha`.
function RealFicha({ children }: { children: ReactNode }) {
  return (
    <AnimalFichaProvider
      loadNeighbours={() => import('../../app/ficha/fichaNeighbours').then((m) => m.fichaNeighbours)}
    >
      <FichaOpener />
      {children}
    </AnimalFichaProvider>
  );
}

function FichaOpener() {
  const { openFicha } = useAnimalFicha();
  window.screenHarness.openFicha = (id) => openFicha(id);
  return null;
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
              <FarmBar />
              <HaciendaScopeBoundary>
                {realFicha ? (
                  <RealFicha>
                    <Suspense fallback={<p>Cargando pantalla...</p>}>
                      <Screen onNavigate={() => {}} />
                    </Suspense>
                  </RealFicha>
                ) : (
                  <FichaStub>
                    <Suspense fallback={<p>Cargando pantalla...</p>}>
                      <Screen onNavigate={() => {}} />
                    </Suspense>
                  </FichaStub>
                )}
              </HaciendaScopeBoundary>
            </HaciendaProvider>
          </ThemeProvider>
        </ProfileProvider>
      </AuthProvider>
    </QueryClientProvider>
  );
}
