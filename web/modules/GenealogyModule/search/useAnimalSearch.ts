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
  // A search that failed is no answer: the screen says so instead of showing no animals.
  const [failure, setFailure] = useState<unknown>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const latest = useLatestOnly();

  useEffect(
    () => () => {
      clearTimeout(timer.current);
      latest.drop();
    },
    [latest],
  );

  const run = useCallback(
    (next: string) => {
      const isLatest = latest.begin();
      setFailure(null);
      if (!next.trim()) {
        setHits([]);
        return Promise.resolve();
      }
      return find(next, SEARCH_LIMIT).then(
        (found) => {
          if (isLatest()) setHits(found);
        },
        (error: unknown) => {
          if (!isLatest()) return;
          setHits([]);
          setFailure(error ?? new Error());
        },
      );
    },
    [find, latest],
  );

  const change = useCallback(
    (next: string) => {
      setText(next);
      clearTimeout(timer.current);
      timer.current = setTimeout(() => void run(next), SEARCH_DELAY_MS);
    },
    [run],
  );

  /** Asks again for the text in the field. */
  const retry = useCallback(() => run(text), [run, text]);

  const clear = useCallback(() => {
    clearTimeout(timer.current);
    latest.drop();
    setText('');
    setHits([]);
    setFailure(null);
  }, [latest]);

  return { text, hits, failure, change, retry, clear };
}
