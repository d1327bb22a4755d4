import { describe, expect, it } from 'vitest';
import { canvasToWorld, worldToCanvas } from './mapTransform';
import type { DxfMap } from './potreroTypes';

const plan = (minX: number, minY: number, maxX: number, maxY: number): DxfMap => ({
  entities: [],
  layers: [],
  bounds: { minX, minY, maxX, maxY },
});
const canvas = { width: 820, height: 620 };
const still = { zoom: 1, pan: { x: 0, y: 0 } };

describe('plan to canvas', () => {
  it.each([
    [0, 0, 60, 485],
    [100, 50, 760, 135],
    [50, 25, 410, 310],
  ])('draws (%d, %d) at (%d, %d) and reads it back', (x, y, X, Y) => {
    const p = plan(0, 0, 100, 50);
    expect(worldToCanvas(p, still, x, y, canvas)).toEqual({ x: X, y: Y });
    const back = canvasToWorld(p, still, X, Y, canvas);
    expect(back.x).toBeCloseTo(x, 9);
    expect(back.y).toBeCloseTo(y, 9);
  });

  it('zooms about the centre of the plan and then moves by the pan', () => {
    const p = plan(0, 0, 100, 50);
    const view = { zoom: 2, pan: { x: 10, y: -20 } };
    expect(worldToCanvas(p, view, 50, 25, canvas)).toEqual({ x: 420, y: 290 });
    expect(worldToCanvas(p, view, 0, 0, canvas)).toEqual({ x: -280, y: 640 });
    const back = canvasToWorld(p, view, -280, 640, canvas);
    expect([back.x, back.y].map((v) => Math.round(v * 1e9) / 1e9)).toEqual([0, 0]);
  });

  it('puts every point of a flat plan at the centre, and every pixel at its corner', () => {
    const flat = plan(5, 7, 5, 30);
    expect(worldToCanvas(flat, still, 123, -4, canvas)).toEqual({ x: 410, y: 310 });
    expect(canvasToWorld(flat, still, 3, 900, canvas)).toEqual({ x: 5, y: 7 });
  });

  it('gives (0, 0) both ways without a plan', () => {
    expect(worldToCanvas(undefined, still, 40, 40, canvas)).toEqual({ x: 0, y: 0 });
    expect(canvasToWorld(undefined, still, 40, 40, canvas)).toEqual({ x: 0, y: 0 });
  });
});
