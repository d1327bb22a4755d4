import { useContext } from 'react';
import { HaciendaContext, type HaciendaContextValue } from './haciendaContext';

export function useHacienda(): HaciendaContextValue {
  const value = useContext(HaciendaContext);
  if (!value) throw new Error('useHacienda must be used within a HaciendaProvider');
  return value;
}
