import { lazy, Suspense, useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { AnimalFichaContext, type AnimalFichaContextValue, type FichaTab } from './animalFichaContext';
import { FichaNeighboursContext, type FichaNeighbours } from './fichaNeighbours';

// The dialog is a part of the page of its own, loaded when a record is first opened so that it
// does not compete with the page's start-up; it then stays mounted.
const AnimalFichaModal = lazy(() => import('./AnimalFichaModal'));

interface FichaState {
  animalId: string | null;
  animalCode: string | null;
  initialTab: FichaTab;
}

const CLOSED: FichaState = { animalId: null, animalCode: null, initialTab: 'informacion' };

interface AnimalFichaProviderProps {
  children: ReactNode;
  /** Goes to a path of the page's router ("/health"). */
  navigate?: (path: string) => void;
  /**
   * Loads the other screens' services the sections read, with the dialog on first opening; a
   * load that fails leaves those sections empty.
   */
  loadNeighbours?: () => Promise<FichaNeighbours>;
}

/** Holds which animal's record is open, and shows it over any screen below it. */
export function AnimalFichaProvider({ children, navigate, loadNeighbours }: AnimalFichaProviderProps) {
  const [state, setState] = useState<FichaState>(CLOSED);
  const [wanted, setWanted] = useState(false);
  const [neighbours, setNeighbours] = useState<FichaNeighbours | null>(loadNeighbours ? null : {});
  if (state.animalId !== null && !wanted) setWanted(true);

  useEffect(() => {
    if (!wanted || neighbours || !loadNeighbours) return;
    let current = true;
    loadNeighbours().then(
      (loaded) => current && setNeighbours(loaded),
      (error: unknown) => {
        console.warn('[AnimalFichaProvider] neighbour services failed to load:', error);
        if (current) setNeighbours({});
      },
    );
    return () => {
      current = false;
    };
  }, [wanted, neighbours, loadNeighbours]);

  const openFicha = useCallback<AnimalFichaContextValue['openFicha']>((animalId, options) => {
    setState({ animalId, animalCode: options?.code ?? null, initialTab: options?.tab ?? 'informacion' });
  }, []);
  const closeFicha = useCallback(() => setState(CLOSED), []);
  const navigateToModule = useCallback(
    (moduleId: string) => {
      setState(CLOSED);
      navigate?.(`/${moduleId}`);
    },
    [navigate],
  );

  const value = useMemo<AnimalFichaContextValue>(
    () => ({ openFicha, closeFicha, navigateToModule, isOpen: state.animalId !== null }),
    [openFicha, closeFicha, navigateToModule, state.animalId],
  );

  return (
    <AnimalFichaContext.Provider value={value}>
      {children}
      {wanted && neighbours && (
        <FichaNeighboursContext.Provider value={neighbours}>
          <Suspense fallback={null}>
            <AnimalFichaModal
              animalId={state.animalId}
              animalCode={state.animalCode}
              initialTab={state.initialTab}
              onClose={closeFicha}
              onNavigate={(id, code) => openFicha(id, { code })}
            />
          </Suspense>
        </FichaNeighboursContext.Provider>
      )}
    </AnimalFichaContext.Provider>
  );
}
