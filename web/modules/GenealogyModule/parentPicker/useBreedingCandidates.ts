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
  const generation = useRef(0);

  const reload = useCallback(async () => {
    const mine = ++generation.current;
    setLoading(true);
    try {
      const active = (await loadAnimals()).filter((a) => a.status === 'activo');
      if (mine !== generation.current) return;
      setFemales(active.filter((a) => a.sex === 'hembra').map(toCandidate));
      setMales(active.filter((a) => a.sex === 'macho').map(toCandidate));
    } catch {
      // The pickers still take typed references; the lists stay as they were.
    } finally {
      if (mine === generation.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    void reload();
  }, [reload, activeHaciendaId]);

  return { females, males, loading, reload };
}
