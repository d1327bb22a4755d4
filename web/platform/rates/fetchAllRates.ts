import { deployment } from '../deployment';
import { loadRatesFromStorage, mergeRates, saveRatesToStorage, type PageRates } from './pageRates';

const FULL_LIFETIME_MS = 300_000;
const SHORT_LIFETIME_MS = 30_000;
// A service that never answers must not hold the screens' rates back; the host waits as long.
const REQUEST_TIMEOUT_MS = 15_000;

let memory: { rates: PageRates; madeAt: number; lifetime: number } | null = null;

async function getJson(url: string, failure: string): Promise<Record<string, unknown>> {
  const response = await fetch(url, { signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS) });
  if (!response.ok) throw new Error(failure.replace('{status}', String(response.status)));
  return (await response.json()) as Record<string, unknown>;
}

async function rate(read: () => Promise<number>, logText: string): Promise<number> {
  try {
    const value = await read();
    return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 0;
  } catch (error) {
    console.error(logText, error);
    return 0;
  }
}

function euroOf(body: Record<string, unknown>): number {
  const { promedio, compra, venta } = body;
  if (typeof promedio === 'number' && promedio > 0) return promedio;
  if (typeof compra === 'number' && typeof venta === 'number') return (compra + venta) / 2;
  console.warn('Euro BCV: no valid rate found in response');
  return 0;
}

/** The rates from the two public services, with the memory and stored copies as fallbacks. */
export async function fetchAllRates(options: { forceRefresh?: boolean } = {}): Promise<PageRates> {
  const now = Date.now();
  if (!options.forceRefresh && memory && now - memory.madeAt < memory.lifetime) return memory.rates;
  const dollar = deployment.dollarRateOrigin;
  const peso = deployment.pesoRateOrigin;
  const [bcv, p2p, cop, euro] = await Promise.all([
    rate(
      async () => Number((await getJson(`${dollar}/v1/dolares/oficial`, 'BCV API error')).promedio ?? 0),
      'Failed to fetch BCV rate:',
    ),
    rate(
      async () => Number((await getJson(`${dollar}/v1/dolares/paralelo`, 'P2P API error')).promedio ?? 0),
      'Failed to fetch P2P rate:',
    ),
    rate(async () => {
      const body = await getJson(`${peso}/v4/latest/USD`, 'COP API error');
      return Number((body.rates as Record<string, unknown> | undefined)?.COP ?? 0);
    }, 'Failed to fetch COP rate:'),
    rate(
      async () => euroOf(await getJson(`${dollar}/v1/euros/oficial`, 'Euro BCV API error: {status}')),
      'Failed to fetch Euro BCV rate:',
    ),
  ]);
  const merged = mergeRates({ bcv, p2p, cop, euro_bcv: euro }, loadRatesFromStorage(now), new Date(now));
  merged.timestamp = new Date(now).toISOString();
  memory = {
    rates: merged,
    madeAt: now,
    lifetime: bcv > 0 && p2p > 0 && cop > 0 ? FULL_LIFETIME_MS : SHORT_LIFETIME_MS,
  };
  if (merged.bcv > 0 || merged.p2p > 0 || merged.cop > 0 || (merged.euro_bcv ?? 0) > 0)
    saveRatesToStorage(merged, now);
  return merged;
}
