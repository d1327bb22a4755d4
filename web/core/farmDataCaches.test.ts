import { describe, expect, it, vi } from 'vitest';
import { createQueryClient } from './queryClient';
import { dropFarmDataCaches, onFarmDataCachesDropped } from './farmDataCaches';
import { anyCachedAnimals, fillAnimalCache } from './animals/animalCache';
import type { Animal } from './animals/animalTypes';

describe('dropping every screen cache', () => {
  it('empties the query cache, the animal list and every store that joined, and keeps going past a failing one', async () => {
    const client = createQueryClient();
    client.setQueryData(['sales', 'f1'], [{ id: 's1' }]);
    fillAnimalCache('u1:f1', [{ id: 'a1' } as Animal]);
    const failing = onFarmDataCachesDropped(() => {
      throw new Error('store gone');
    });
    const store = vi.fn();
    const leave = onFarmDataCachesDropped(store);
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);

    dropFarmDataCaches(client);

    expect(client.getQueryData(['sales', 'f1'])).toBeUndefined();
    expect(anyCachedAnimals()).toBeNull();
    expect(store).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith('Could not drop a screen cache:', expect.any(Error));

    leave();
    failing();
    dropFarmDataCaches(client);
    expect(store).toHaveBeenCalledTimes(1);
    error.mockRestore();
  });
});
