import { createContext, useContext } from 'react';

export type FichaTab =
  | 'informacion'
  | 'sanidad'
  | 'pesaje'
  | 'reproduccion'
  | 'destete'
  | 'ubicacion'
  | 'ceba'
  | 'produccion'
  | 'genealogia'
  | 'historial'
  | 'notas';

export interface AnimalFichaContextValue {
  openFicha: (animalId: string, options?: { code?: string | null; tab?: FichaTab }) => void;
  closeFicha: () => void;
  navigateToModule: (moduleId: string) => void;
  isOpen: boolean;
}

/** The animal record's provider fills this; screens open records only through it. */
export const AnimalFichaContext = createContext<AnimalFichaContextValue | null>(null);

const OUTSIDE_PROVIDER: AnimalFichaContextValue = {
  openFicha: () => {},
  closeFicha: () => {},
  navigateToModule: () => {},
  isOpen: false,
};

export function useAnimalFicha(): AnimalFichaContextValue {
  return useContext(AnimalFichaContext) ?? OUTSIDE_PROVIDER;
}
