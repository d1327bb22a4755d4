import { useEffect, useState, type ReactNode } from 'react';
import { QueryClientProvider } from '@tanstack/react-query';
import { supabase } from '../../core/supabase';
import { queryClient } from '../../core/queryClient';
import { getAnimalById } from '../../core/animals/animalService';
import { useAnimals } from '../../core/animals/useAnimals';
import type { Animal } from '../../core/animals/animalTypes';
import { AnimalFichaContext } from '../../core/ficha/animalFichaContext';
import { HaciendaProvider } from '../../core/hacienda/HaciendaProvider';
import { HaciendaScopeBoundary } from '../../core/hacienda/HaciendaScopeBoundary';
import { useHacienda } from '../../core/hacienda/useHacienda';
import { GlobalAnimalSearch } from '../../core/search/GlobalAnimalSearch';

let screenMounts = 0;

function FarmBar() {
  const { haciendas, activeHaciendaId, switchHacienda, createHacienda, isLoading } = useHacienda();
  const [name, setName] = useState('');
  if (isLoading) return <p>Cargando fincas...</p>;
  return (
    <div>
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
      <input aria-label="Nombre de la hacienda" value={name} onChange={(e) => setName(e.target.value)} />
      <button
        type="button"
        onClick={async () => {
          const row = await createHacienda(name);
          setName('');
          switchHacienda(row.id);
        }}
      >
        Crear hacienda
      </button>
    </div>
  );
}

function FarmScreen() {
  const { activeHacienda } = useHacienda();
  const { animals, loading } = useAnimals();
  const [mount] = useState(() => ++screenMounts);
  return (
    <section>
      <p data-testid="active-farm">{activeHacienda?.nombre ?? 'sin finca'}</p>
      <p data-testid="mount-count">{mount}</p>
      <p data-testid="animal-count">{loading ? '...' : animals.length}</p>
    </section>
  );
}

function FichaStub({ children }: { children: ReactNode }) {
  const [open, setOpen] = useState<Animal | null | 'missing'>(null);
  const value = {
    openFicha: (id: string) => {
      void getAnimalById(id).then((animal) => setOpen(animal ?? 'missing'));
    },
    closeFicha: () => setOpen(null),
    navigateToModule: () => {},
    isOpen: open !== null,
  };
  return (
    <AnimalFichaContext.Provider value={value}>
      {children}
      {open && (
        <div data-testid="ficha">
          {open === 'missing' ? 'Animal no encontrado' : `${open.code} · ${open.chip_code ?? ''}`}
        </div>
      )}
    </AnimalFichaContext.Provider>
  );
}

export function HarnessApp() {
  const [userId, setUserId] = useState<string | null>(null);
  useEffect(() => {
    const { data } = supabase.auth.onAuthStateChange((_event, session) => {
      setUserId(session?.user.id ?? null);
    });
    return () => data.subscription.unsubscribe();
  }, []);
  if (!userId) return <p>Sin sesión</p>;
  return (
    <QueryClientProvider client={queryClient}>
      <HaciendaProvider key={userId}>
        <FarmBar />
        <HaciendaScopeBoundary>
          <FichaStub>
            <FarmScreen />
            <GlobalAnimalSearch />
          </FichaStub>
        </HaciendaScopeBoundary>
      </HaciendaProvider>
    </QueryClientProvider>
  );
}
