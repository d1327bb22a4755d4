import { useCallback, useEffect, useState } from 'react';

/**
 * A section's data: null while loading or when the load failed, then what the loader gave. A
 * failure is kept apart, so the section says it could not read rather than showing nothing
 * recorded. `reload` reads it again; an answer overtaken by a newer load is dropped.
 */
export function useFichaLoad<T>(load: () => Promise<T>, key: string) {
  const [data, setData] = useState<T | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [round, setRound] = useState(0);
  useEffect(() => {
    let current = true;
    setFailure(null);
    load().then(
      (value) => current && setData(value),
      (error: unknown) => {
        if (!current) return;
        setData(null);
        setFailure(error ?? new Error());
      },
    );
    return () => {
      current = false;
    };
    // The key names what is loaded; the loader is rebuilt on every render.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, round]);
  const reload = useCallback(() => setRound((n) => n + 1), []);
  return { data, failure, reload };
}
