import { useCallback, useEffect, useRef, useState } from 'react';
import { loadAnimals } from '@/core/animals/animalService';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { toCandidate, type AnimalCandidate } from './candidateRules';

/** The active farm's live females and males, for the mother and father pickers. */
export function useBreedingCandidates() {
  const { activeHaciendaId } = useHacienda();
  const [females, setFemales] = useState<AnimalCandidate[]>([]);
  const [males, setMales] = useState<AnimalCandidate[]>([]);
  const [loading, setLoading] = useState(false);
  const [failure, setFailure] = useState<unknown>(null);
  const generation = useRef(0);

  const reload = useCallback(async () => {
    const mine = ++generation.current;
    setLoading(true);
    try {
      const active = (await loadAnimals()).filter((a) => a.status === 'activo');
      if (mine !== generation.current) return;
      setFemales(active.filter((a) => a.sex === 'hembra').map(toCandidate));
      setMales(active.filter((a) => a.sex === 'macho').map(toCandidate));
      setFailure(null);
    } catch (error) {
      // The lists stay as they were, and say they could not be read: a mother missing from an
      // unread list is not a new mother.
      if (mine === generation.current) setFailure(error ?? new Error());
    } finally {
      if (mine === generation.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    void reload();
  }, [reload, activeHaciendaId]);

  return { females, males, loading, failure, reload };
}
