import { useCallback, useEffect, useRef, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { getServiceContext } from '@/core/serviceContext';
import { supabase } from '@/core/supabase';

/** The optional features switched on for the user and the active farm. Each caller holds its own copy. */
export function useModuleFeatureFlags() {
  const { user } = useAuth();
  const { activeHaciendaId } = useHacienda();
  const [flags, setFlags] = useState<Record<string, boolean>>({});
  const [loading, setLoading] = useState(true);
  const flagsRef = useRef(flags);
  flagsRef.current = flags;
  const userId = user?.id ?? null;

  const refresh = useCallback(async () => {
    if (!userId || !activeHaciendaId) {
      setFlags({});
      setLoading(false);
      return;
    }
    try {
      const ctx = await getServiceContext();
      const { data, error } = await supabase
        .from('module_feature_flags')
        .select('feature_code, enabled')
        .eq('user_id', ctx.userId)
        .eq('hacienda_id', ctx.haciendaId ?? activeHaciendaId);
      if (error) throw error;
      const map: Record<string, boolean> = {};
      for (const row of (data ?? []) as { feature_code: string; enabled: boolean }[])
        map[row.feature_code] = row.enabled === true;
      setFlags(map);
    } catch {
      setFlags({});
    } finally {
      setLoading(false);
    }
  }, [userId, activeHaciendaId]);

  useEffect(() => {
    void refresh();
  }, [refresh]);

  const toggle = useCallback(async (code: string) => {
    const old = flagsRef.current[code] ?? false;
    setFlags((m) => ({ ...m, [code]: !old }));
    try {
      const ctx = await getServiceContext();
      if (!ctx.haciendaId) throw new Error('No active farm');
      const { error } = await supabase
        .from('module_feature_flags')
        .upsert(
          { user_id: ctx.userId, hacienda_id: ctx.haciendaId, feature_code: code, enabled: !old },
          { onConflict: 'user_id,hacienda_id,feature_code' },
        );
      if (error) throw error;
    } catch {
      setFlags((m) => ({ ...m, [code]: old }));
    }
  }, []);

  const isEnabled = useCallback((code: string) => flags[code] ?? false, [flags]);
  return { isEnabled, toggle, flags, loading, refresh };
}
