import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../deployment', () => ({
  deployment: { dollarRateOrigin: 'https://dolar.test', pesoRateOrigin: 'https://peso.test' },
}));

const answers: Record<string, unknown> = {};
const fetchMock = vi.fn(async (url: string) => {
  const path = new URL(url).pathname;
  const body = answers[path];
  if (body === undefined) return new Response('', { status: 503 });
  return new Response(JSON.stringify(body), { status: 200 });
});

beforeEach(() => {
  vi.resetModules();
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2024-03-05T12:00:00Z'));
  vi.stubGlobal('fetch', fetchMock);
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  localStorage.clear();
  fetchMock.mockClear();
  Object.assign(answers, {
    '/v1/dolares/oficial': { promedio: 36.5 },
    '/v1/dolares/paralelo': { promedio: 40 },
    '/v4/latest/USD': { rates: { COP: 4000 } },
    '/v1/euros/oficial': { promedio: 0, compra: 40, venta: 42 },
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('fetchAllRates', () => {
  it('keeps a full answer for 300 s and takes the euro as the mean of buy and sell', async () => {
    const { fetchAllRates } = await import('./fetchAllRates');
    expect(await fetchAllRates()).toMatchObject({ bcv: 36.5, p2p: 40, cop: 4000, euro_bcv: 41 });
    vi.advanceTimersByTime(299_000);
    await fetchAllRates();
    expect(fetchMock).toHaveBeenCalledTimes(4);
    await fetchAllRates({ forceRefresh: true });
    expect(fetchMock).toHaveBeenCalledTimes(8);
  });

  it('fills a failed rate from a stored copy of 12 hours, keeps it 30 s and stores the result anew', async () => {
    delete answers['/v1/dolares/paralelo'];
    const savedAt = Date.now() - 12 * 3600_000;
    localStorage.setItem(
      'corralix_last_rates',
      JSON.stringify({ rates: { bcv: 30, p2p: 39, cop: 3900 }, savedAt }),
    );
    const { fetchAllRates } = await import('./fetchAllRates');
    expect(await fetchAllRates()).toMatchObject({ bcv: 36.5, p2p: 39, cop: 4000 });
    expect(JSON.parse(localStorage.getItem('corralix_last_rates')!).savedAt).toBe(Date.now());
    vi.advanceTimersByTime(30_000);
    await fetchAllRates();
    expect(fetchMock).toHaveBeenCalledTimes(8);
  });

  it('answers zeros and stores nothing when every service is down', async () => {
    for (const key of Object.keys(answers)) delete answers[key];
    const { fetchAllRates } = await import('./fetchAllRates');
    const rates = await fetchAllRates();
    expect(rates).toEqual({ bcv: 0, p2p: 0, cop: 0, timestamp: '2024-03-05T12:00:00.000Z' });
    expect(localStorage.getItem('corralix_last_rates')).toBeNull();
  });
});
