import { describe, expect, it } from 'vitest';
import type { DxfEntity } from '../services/potreroTypes';
import { drawMap } from './mapDrawing';

// Every property set and method called on the 2D context, in order.
type Call = [string, ...unknown[]];
function recordingContext(calls: Call[]) {
  return new Proxy({} as Record<string, unknown>, {
    get:
      (_, key: string) =>
      (...args: unknown[]) =>
        void calls.push([key, ...args]),
    set: (_, key: string, value) => {
      calls.push([`${key}=`, value]);
      return true;
    },
  }) as unknown as CanvasRenderingContext2D;
}

const line = (id: string, x: number): DxfEntity => ({
  id,
  type: 'LINE',
  layer: '0',
  vertices: [
    { x, y: 0 },
    { x, y: 10 },
  ],
});

/** The calls that draw the plan, with the plan's units as pixels. */
function planCalls(entities: DxfEntity[]) {
  const calls: Call[] = [];
  drawMap(
    recordingContext(calls),
    { width: 100, height: 100 },
    {
      dxfData: { entities, layers: ['0'], bounds: { minX: 0, minY: 0, maxX: 100, maxY: 100 } },
      potreros: [],
      asignaciones: [],
      marcadores: [],
      zoom: 1,
      pan: { x: 0, y: 0 },
      monochrome: false,
      toCanvas: (x, y) => ({ x, y }),
    },
  );
  return calls.slice(calls.findIndex((c) => c[0] === 'strokeStyle=' && c[1] === '#94a3b8'));
}

describe('drawMap', () => {
  it('strokes outlines together, each its own subpath, and keeps labels and points between them in order', () => {
    const calls = planCalls([
      line('a', 1),
      { id: 'c', type: 'CIRCLE', layer: '0', center: { x: 20, y: 20 }, radius: 5 },
      { id: 't', type: 'TEXT', layer: '0', center: { x: 30, y: 30 }, text: 'Norte' },
      line('b', 2),
      { id: 'p', type: 'ELLIPSE', layer: '0', center: { x: 40, y: 40 }, radius: 0 },
      line('d', 3),
    ]);
    expect(calls).toEqual([
      ['strokeStyle=', '#94a3b8'],
      ['lineWidth=', 1],
      ['beginPath'],
      ['moveTo', 1, 0],
      ['lineTo', 1, 10],
      ['moveTo', 25, 20],
      ['arc', 20, 20, 5, 0, Math.PI * 2],
      ['stroke'],
      ['fillStyle=', '#64748b'],
      ['font=', '10px Inter, sans-serif'],
      ['textAlign=', 'left'],
      ['textBaseline=', 'alphabetic'],
      ['fillText', 'Norte', 30, 30],
      ['beginPath'],
      ['moveTo', 2, 0],
      ['lineTo', 2, 10],
      ['stroke'],
      ['fillStyle=', '#64748b'],
      ['fillRect', 38, 38, 4, 4],
      ['beginPath'],
      ['moveTo', 3, 0],
      ['lineTo', 3, 10],
      ['stroke'],
    ]);
  });

  it('closes a SOLID of three corners or more and leaves a circle under half a pixel out', () => {
    const calls = planCalls([
      {
        id: 's',
        type: 'SOLID',
        layer: '0',
        vertices: [
          { x: 0, y: 0 },
          { x: 4, y: 0 },
          { x: 4, y: 4 },
        ],
      },
      { id: 'c', type: 'CIRCLE', layer: '0', center: { x: 20, y: 20 }, radius: 0.4 },
    ]);
    expect(calls.slice(2)).toEqual([
      ['beginPath'],
      ['moveTo', 0, 0],
      ['lineTo', 4, 0],
      ['lineTo', 4, 4],
      ['closePath'],
      ['stroke'],
    ]);
  });
});
