// The lactation dialog's search for a female. Only the search started last may answer: a click
// into the field asks for the empty text and typing asks again at once, so a slow answer to the
// earlier text must not replace the list of the newer one. Closing the dialog drops any answer
// still on its way.
import { useCallback, useState } from 'react';
import { useLatestOnly } from '@/core/latestOnly';
import { searchGenealogyAnimals, type GenealogySearchHit } from '@/modules/GenealogyModule';
import { femaleCandidates, searchesFor } from '../services/milkScreenModel';

const SEARCH_LIMIT = 50;

export function useFemaleSearch(find: typeof searchGenealogyAnimals = searchGenealogyAnimals) {
  const [text, setText] = useState('');
  const [results, setResults] = useState<GenealogySearchHit[]>([]);
  const latest = useLatestOnly();

  const search = useCallback(
    async (term: string) => {
      const isLatest = latest.begin();
      const hits = await find(term, SEARCH_LIMIT).then(femaleCandidates, () => []);
      if (isLatest()) setResults(hits);
    },
    [find, latest],
  );

  const change = useCallback(
    (next: string) => {
      setText(next);
      if (searchesFor(next)) void search(next);
    },
    [search],
  );

  const clear = useCallback(() => {
    latest.drop();
    setText('');
    setResults([]);
  }, [latest]);

  return { text, results, search, change, show: setText, clear };
}
