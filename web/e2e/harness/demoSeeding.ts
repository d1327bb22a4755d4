// What the example-data flows share when they seed through the page's own services from Node.
import type { DemoStorage } from '../../demo/demoDataStore';

/** The data of a request, or its error thrown as JSON. */
export async function must<T = unknown>(request: PromiseLike<{ data: unknown; error: unknown }>): Promise<T> {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data as T;
}

/** A storage in memory, in place of the browser's, for the demo's record of what it wrote. */
export function memoryStorage(): DemoStorage & { map: Map<string, string> } {
  const map = new Map<string, string>();
  return {
    map,
    getItem: (k) => map.get(k) ?? null,
    setItem: (k, v) => void map.set(k, v),
    removeItem: (k) => void map.delete(k),
  };
}
