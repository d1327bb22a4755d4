import { supabase } from '@/core/supabase';
import { hasExportedReport } from '@/reports/export/exportAchievement';
import { withHacienda } from '@/core/serviceContext';
import { onFarmDataCachesDropped } from '@/core/farmDataCaches';
import {
  COUNTED_TABLES,
  levelActions,
  levelFor,
  REQUIRED_TABLES,
  type TableCounts,
  type UserLevel,
} from './userLevels';

export const LEVEL_CACHE_TTL_MS = 300_000;
const CACHE_PREFIX = 'ganadero-level-cache:';

interface CountError {
  code?: string;
  message?: string;
}

// A module whose tables are not installed has no rows to count. A head-only answer has no
// body to carry the code, so its 404 status says it.
const isMissingTable = (error: CountError, status: number) =>
  status === 404 || error.code === 'PGRST205' || error.code === '42P01';

async function countRows(table: string, userId: string, haciendaId: string | null): Promise<number> {
  const base = supabase.from(table).select('id', { count: 'exact', head: true }).eq('user_id', userId);
  const { count, error, status } = await withHacienda<typeof base>(base, haciendaId);
  if (error && !isMissingTable(error, status)) throw new Error(error.message ?? `count of ${table} failed`);
  return count ?? 0;
}

function readCache(userId: string, now: number): UserLevel | null {
  try {
    const text = sessionStorage.getItem(CACHE_PREFIX + userId);
    if (!text) return null;
    const cached = JSON.parse(text) as { data?: UserLevel; timestamp?: number };
    if (!cached?.data || typeof cached.timestamp !== 'number') return null;
    return now - cached.timestamp < LEVEL_CACHE_TTL_MS ? cached.data : null;
  } catch {
    return null;
  }
}

// The level counts the farm's rows: a change under every screen drops every user's count.
onFarmDataCachesDropped(() => {
  try {
    for (let i = sessionStorage.length - 1; i >= 0; i--) {
      const key = sessionStorage.key(i);
      if (key?.startsWith(CACHE_PREFIX)) sessionStorage.removeItem(key);
    }
  } catch {
    // Without session storage nothing was kept.
  }
});

function writeCache(userId: string, data: UserLevel, now: number) {
  try {
    sessionStorage.setItem(CACHE_PREFIX + userId, JSON.stringify({ data, timestamp: now }));
  } catch {
    // Without session storage the level is simply computed on every mount.
  }
}

/** The user's level on the active farm, at most once per user every five minutes. */
export async function computeUserLevel(
  userId: string,
  haciendaId: string | null,
  farmName: string,
): Promise<UserLevel> {
  const cached = readCache(userId, Date.now());
  if (cached) return cached;
  const results = await Promise.all(
    COUNTED_TABLES.map((table) =>
      countRows(table, userId, haciendaId).catch((error: unknown) => {
        if (REQUIRED_TABLES.includes(table)) throw error;
        return 0;
      }),
    ),
  );
  const counts = Object.fromEntries(COUNTED_TABLES.map((t, i) => [t, results[i]])) as TableCounts;
  const actions = levelActions(farmName, counts, hasExportedReport(userId));
  const completedActions = actions.filter((a) => a.completed).length;
  const info = levelFor(completedActions);
  const level: UserLevel = {
    level: info.level,
    title: info.title,
    icon: info.icon,
    completedActions,
    totalActions: actions.length,
    actions,
  };
  writeCache(userId, level, Date.now());
  return level;
}
