// The screen's search for an animal. It asks once typing pauses, and only the search started last
// may fill the list: a slow answer to an earlier text, or one that comes after an animal was
// chosen, must not replace it.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useLatestOnly } from '@/core/latestOnly';
import { searchGenealogyAnimals, type GenealogySearchHit } from '../services/genealogyService';

const SEARCH_DELAY_MS = 300;
const SEARCH_LIMIT = 10;

export function useAnimalSearch(find: typeof searchGenealogyAnimals = searchGenealogyAnimals) {
  const [text, setText] = useState('');
  const [hits, setHits] = useState<GenealogySearchHit[]>([]);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const latest = useLatestOnly();

  useEffect(
    () => () => {
      clearTimeout(timer.current);
      latest.drop();
    },
    [latest],
  );

  const change = useCallback(
    (next: string) => {
      setText(next);
      clearTimeout(timer.current);
      timer.current = setTimeout(() => {
        const isLatest = latest.begin();
        if (!next.trim()) {
          setHits([]);
          return;
        }
        void find(next, SEARCH_LIMIT)
          .catch(() => [])
          .then((found) => {
            if (isLatest()) setHits(found);
          });
      }, SEARCH_DELAY_MS);
    },
    [find, latest],
  );

  const clear = useCallback(() => {
    clearTimeout(timer.current);
    latest.drop();
    setText('');
    setHits([]);
  }, [latest]);

  return { text, hits, change, clear };
}
