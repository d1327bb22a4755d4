// The lactation dialog's search for a female. Only the search started last may answer: a click
// into the field asks for the empty text and typing asks again at once, so a slow answer to the
// earlier text must not replace the list of the newer one. Closing the dialog drops any answer
// still on its way.
import { useCallback, useRef, useState } from 'react';
import { searchGenealogyAnimals, type GenealogySearchHit } from '@/modules/GenealogyModule';
import { femaleCandidates, searchesFor } from '../services/milkScreenModel';

const SEARCH_LIMIT = 50;

export function useFemaleSearch(find: typeof searchGenealogyAnimals = searchGenealogyAnimals) {
  const [text, setText] = useState('');
  const [results, setResults] = useState<GenealogySearchHit[]>([]);
  const latest = useRef(0);

  const search = useCallback(
    async (term: string) => {
      const mine = ++latest.current;
      let hits: GenealogySearchHit[] = [];
      try {
        hits = femaleCandidates(await find(term, SEARCH_LIMIT));
      } catch {
        hits = [];
      }
      if (mine === latest.current) setResults(hits);
    },
    [find],
  );

  const change = useCallback(
    (next: string) => {
      setText(next);
      if (searchesFor(next)) void search(next);
    },
    [search],
  );

  const clear = useCallback(() => {
    latest.current += 1;
    setText('');
    setResults([]);
  }, []);

  return { text, results, search, change, show: setText, clear };
}
