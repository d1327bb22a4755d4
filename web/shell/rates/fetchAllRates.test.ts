import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RATES_STORAGE_KEY, type PageRates } from './pageRates';
import { calculateP2PValue, formatCurrency, formatRate } from './formatRates';

type Answer = unknown | Error | { status: number };
type Answers = { oficial?: Answer; paralelo?: Answer; cop?: Answer; euro?: Answer };

const T0 = Date.UTC(2026, 2, 12, 14, 0, 0);
let answers: Answers;
const fetchMock = vi.fn(async (url: string) => {
  const key = url.endsWith('/v1/dolares/oficial')
    ? 'oficial'
    : url.endsWith('/v1/dolares/paralelo')
      ? 'paralelo'
      : url.endsWith('/v4/latest/USD')
        ? 'cop'
        : 'euro';
  const answer = answers[key];
  if (answer instanceof Error) throw answer;
  if (answer && typeof answer === 'object' && 'status' in answer)
    return new Response('no', { status: (answer as { status: number }).status });
  return new Response(typeof answer === 'string' ? answer : JSON.stringify(answer ?? {}), { status: 200 });
});

const allGood: Answers = {
  oficial: { promedio: 36.5 },
  paralelo: { promedio: 40 },
  cop: { rates: { COP: 4100 } },
  euro: { promedio: 39.9 },
};

async function client() {
  vi.resetModules();
  return (await import('./fetchAllRates')).fetchAllRates;
}

const stored = () =>
  JSON.parse(localStorage.getItem(RATES_STORAGE_KEY) ?? 'null') as {
    rates: PageRates;
    savedAt: number;
  } | null;
const store = (rates: PageRates, ageMs: number) =>
  localStorage.setItem(RATES_STORAGE_KEY, JSON.stringify({ rates, savedAt: T0 - ageMs }));

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(T0);
  vi.stubGlobal('fetch', fetchMock);
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  fetchMock.mockClear();
  localStorage.clear();
  answers = { ...allGood };
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('fetchAllRates', () => {
  it('keeps a full answer in memory for 300 s, then asks again; forceRefresh always asks', async () => {
    const fetchAllRates = await client();
    const first = await fetchAllRates();
    expect(first).toEqual({
      bcv: 36.5,
      p2p: 40,
      cop: 4100,
      euro_bcv: 39.9,
      timestamp: new Date(T0).toISOString(),
    });
    expect(stored()).toEqual({ rates: first, savedAt: T0 });
    expect(fetchMock).toHaveBeenCalledTimes(4);

    vi.setSystemTime(T0 + 299_999);
    expect(await fetchAllRates()).toBe(first);
    expect(fetchMock).toHaveBeenCalledTimes(4);
    await fetchAllRates({ forceRefresh: true });
    expect(fetchMock).toHaveBeenCalledTimes(8);

    vi.setSystemTime(T0 + 299_999 + 300_000);
    await fetchAllRates();
    expect(fetchMock).toHaveBeenCalledTimes(12);
  });

  it('keeps a partial answer for 30 s only, filling the missing rate from a stored copy and storing it anew', async () => {
    store({ bcv: 30, p2p: 38, cop: 4000, euro_bcv: 33, timestamp: 'old' }, 12 * 3_600_000);
    answers.paralelo = { status: 502 };
    const fetchAllRates = await client();
    const rates = await fetchAllRates();
    expect(rates).toMatchObject({ bcv: 36.5, p2p: 38, cop: 4100, euro_bcv: 39.9 });
    expect(stored()).toEqual({ rates, savedAt: T0 });
    expect(console.error).toHaveBeenCalledWith('Failed to fetch P2P rate:', expect.any(Error));

    vi.setSystemTime(T0 + 29_999);
    await fetchAllRates();
    expect(fetchMock).toHaveBeenCalledTimes(4);
    vi.setSystemTime(T0 + 30_000);
    await fetchAllRates();
    expect(fetchMock).toHaveBeenCalledTimes(8);
  });

  it.each([
    ['exactly a day old is used', 86_400_000, 38],
    ['older than a day is ignored', 86_400_001, 0],
  ])('a stored copy %s', async (_, age, p2p) => {
    store({ bcv: 30, p2p: 38, cop: 4000 }, age);
    answers.paralelo = new TypeError('Failed to fetch');
    expect((await (await client())()).p2p).toBe(p2p);
  });

  it.each([
    ['the mean of compra and venta when promedio is 0', { promedio: 0, compra: 40, venta: 42 }, null, 41],
    ['the stored euro when the service fails', { status: 500 }, 35, 35],
    ['no euro at all when neither has one', { compra: 'x' }, null, undefined],
  ])('the euro rate is %s', async (_, euro, storedEuro, expected) => {
    if (storedEuro) store({ bcv: 1, p2p: 1, cop: 1, euro_bcv: storedEuro }, 1000);
    answers.euro = euro;
    const rates = await (await client())();
    expect(rates.euro_bcv).toBe(expected);
    expect('euro_bcv' in rates).toBe(expected !== undefined);
  });

  it('turns zeros, garbage, empty bodies and dead services into zeros, storing nothing', async () => {
    answers = {
      oficial: { promedio: 0 },
      paralelo: 'not json at all',
      cop: '',
      euro: new TypeError('Failed to fetch'),
    };
    const fetchAllRates = await client();
    const rates = await fetchAllRates();
    expect(rates).toEqual({ bcv: 0, p2p: 0, cop: 0, timestamp: new Date(T0).toISOString() });
    expect(stored()).toBeNull();
    answers = { oficial: { promedio: 'abc' }, paralelo: null, cop: { rates: { COP: -5 } }, euro: [] };
    expect(await fetchAllRates({ forceRefresh: true })).toMatchObject({ bcv: 0, p2p: 0, cop: 0 });
    expect(stored()).toBeNull();
  });
});

describe('rate formatters', () => {
  it.each([
    [100, 0, 50, 100],
    [100, 40, 50, 80],
    [100, 40, -1, 100],
  ])('calculateP2PValue(%d, %d, %d) is %d', (value, a, b, expected) => {
    expect(calculateP2PValue(value, a, b)).toBe(expected);
  });

  it('writes amounts and rates in the es-VE form', () => {
    const decimal = new Intl.NumberFormat('es-VE').format(1.5).charAt(1);
    expect(formatRate(36.5)).toBe(`Bs. 36${decimal}50`);
    expect(formatCurrency(1234.567, 1)).toBe(
      new Intl.NumberFormat('es-VE', { minimumFractionDigits: 1, maximumFractionDigits: 1 }).format(1234.567),
    );
    expect(formatCurrency(2, 0)).toBe('2');
  });
});
