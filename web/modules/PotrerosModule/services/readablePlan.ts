// A stored plan as the map can draw it. A plan is stored as the farm's JSON: one written by an
// older page, edited by hand or carried by a backup may lack its bounds or its entities.
import type { DxfMap } from './potreroTypes';

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** The plan when it can be drawn; 'unreadable' for a stored plan of another shape; undefined for none. */
export function readablePlan(value: unknown): DxfMap | 'unreadable' | undefined {
  if (value === undefined || value === null) return undefined;
  if (!isObject(value) || !Array.isArray(value.entities) || !isObject(value.bounds)) return 'unreadable';
  const { minX, minY, maxX, maxY } = value.bounds;
  if (!finite(minX) || !finite(minY) || !finite(maxX) || !finite(maxY)) return 'unreadable';
  return {
    entities: value.entities.filter(isObject) as unknown as DxfMap['entities'],
    layers: Array.isArray(value.layers) ? value.layers.filter((l): l is string => typeof l === 'string') : [],
    bounds: { minX, minY, maxX, maxY },
  };
}

export const UNREADABLE_PLAN =
  'El plano guardado de esta hacienda no se puede dibujar (le faltan sus límites o sus elementos). Los potreros, las notas y las rotaciones siguen en sus listas; importa el plano de nuevo para verlo.';
