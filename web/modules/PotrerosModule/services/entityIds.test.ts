import { afterEach, describe, expect, it, vi } from 'vitest';
import { entityIdSource } from './entityIds';

const V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

afterEach(() => vi.restoreAllMocks());

describe('entityIdSource', () => {
  it('writes each id from its own 16 random bytes, sets the version and variant, and draws more bytes when a batch runs out', async () => {
    let fills = 0;
    const getRandomValues = vi.spyOn(crypto, 'getRandomValues').mockImplementation((array) => {
      const bytes = array as Uint8Array;
      for (let i = 0; i < bytes.length; i++) bytes[i] = fills === 0 ? i % 256 : 0xff;
      fills++;
      return array;
    });
    const newEntityId = entityIdSource();
    const ids = Array.from({ length: 4097 }, () => newEntityId());
    expect(ids.slice(0, 2)).toEqual([
      '00010203-0405-4607-8809-0a0b0c0d0e0f',
      '10111213-1415-4617-9819-1a1b1c1d1e1f',
    ]);
    expect(ids[4096]).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
    expect(getRandomValues).toHaveBeenCalledTimes(2);
  });

  it('gives distinct version-4 UUIDs across several batches', async () => {
    const newEntityId = entityIdSource();
    const ids = Array.from({ length: 10_000 }, () => newEntityId());
    expect(ids.filter((id) => !V4.test(id))).toEqual([]);
    expect(new Set(ids).size).toBe(ids.length);
  });
});
