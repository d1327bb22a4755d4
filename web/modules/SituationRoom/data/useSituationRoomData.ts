// Holds the dashboard record for the screen: the first load, quiet refreshes, and only the
// newest load's outcome, never one that ends after the screen went away.
import { useCallback, useEffect, useRef, useState } from 'react';
import { loadSituationRoomData } from './loadSituationRoomData';
import type { SituationRoomData, SituationRoomOptions, SituationRoomState } from './situationTypes';

type Loader = (options: SituationRoomOptions) => Promise<SituationRoomData>;

export function useSituationRoomData(
  options: SituationRoomOptions,
  load: Loader = loadSituationRoomData,
): { state: SituationRoomState; refresh: () => Promise<void> } {
  const [state, setState] = useState<SituationRoomState>({ status: 'loading' });
  const optionsRef = useRef(options);
  optionsRef.current = options;
  const loadRef = useRef(load);
  loadRef.current = load;
  const sequence = useRef(0);
  const mounted = useRef(true);

  const run = useCallback(async () => {
    const ticket = ++sequence.current;
    const current = (): boolean => mounted.current && ticket === sequence.current;
    try {
      const data = await loadRef.current({ ...optionsRef.current });
      if (current()) setState({ status: 'ready', data, refreshing: false });
    } catch (error) {
      if (current()) setState({ status: 'error', failure: error ?? new Error() });
    }
  }, []);

  const refresh = useCallback(async () => {
    setState((previous) => (previous.status === 'ready' ? { ...previous, refreshing: true } : previous));
    await run();
  }, [run]);

  useEffect(() => {
    mounted.current = true;
    setState({ status: 'loading' });
    void run();
    return () => {
      mounted.current = false;
    };
  }, [run]);

  const { kpiPeriod, primaryOwner } = options;
  const firstRender = useRef(true);
  useEffect(() => {
    if (firstRender.current) {
      firstRender.current = false;
      return;
    }
    void refresh();
  }, [kpiPeriod, primaryOwner, refresh]);

  return { state, refresh };
}
