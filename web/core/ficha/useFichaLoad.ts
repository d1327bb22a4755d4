import { useCallback, useEffect, useState } from 'react';

/**
 * A section's data: null while loading, then what the loader gave, or the fallback when it
 * failed. `reload` reads it again; an answer overtaken by a newer load is dropped.
 */
export function useFichaLoad<T>(load: () => Promise<T>, fallback: T, key: string) {
  const [data, setData] = useState<T | null>(null);
  const [round, setRound] = useState(0);
  useEffect(() => {
    let current = true;
    load().then(
      (value) => current && setData(value),
      () => current && setData(fallback),
    );
    return () => {
      current = false;
    };
    // The key names what is loaded; the loader and fallback are rebuilt on every render.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, round]);
  const reload = useCallback(() => setRound((n) => n + 1), []);
  return { data, reload };
}
