// Between plan units and canvas pixels: the plan fitted into the canvas with a 60-pixel margin,
// centred, scaled by the zoom about its centre and moved by the pan offset. The plan's y axis
// points up on the screen.
import { useCallback, useMemo } from 'react';
import type { DxfMap, MapPoint } from './potreroTypes';

export interface CanvasSize {
  width: number;
  height: number;
}

const MARGIN = 60;

export interface MapView {
  zoom: number;
  pan: MapPoint;
}

interface Fit {
  minX: number;
  minY: number;
  scale: number;
  left: number;
  top: number;
}

function fitOf(plan: DxfMap, view: MapView, canvas: CanvasSize): Fit | 'flat' {
  const { minX, minY, maxX, maxY } = plan.bounds;
  const w = maxX - minX;
  const h = maxY - minY;
  if (w === 0 || h === 0) return 'flat';
  const f = Math.min((canvas.width - 2 * MARGIN) / w, (canvas.height - 2 * MARGIN) / h);
  const scale = f * view.zoom;
  return { minX, minY, scale, left: (canvas.width - w * scale) / 2, top: (canvas.height - h * scale) / 2 };
}

export function worldToCanvas(
  plan: DxfMap | undefined,
  view: MapView,
  x: number,
  y: number,
  canvas: CanvasSize,
): MapPoint {
  if (!plan) return { x: 0, y: 0 };
  const fit = fitOf(plan, view, canvas);
  if (fit === 'flat') return { x: canvas.width / 2, y: canvas.height / 2 };
  return {
    x: fit.left + (x - fit.minX) * fit.scale + view.pan.x,
    y: canvas.height - fit.top - (y - fit.minY) * fit.scale + view.pan.y,
  };
}

export function canvasToWorld(
  plan: DxfMap | undefined,
  view: MapView,
  X: number,
  Y: number,
  canvas: CanvasSize,
): MapPoint {
  if (!plan) return { x: 0, y: 0 };
  const fit = fitOf(plan, view, canvas);
  if (fit === 'flat') return { x: plan.bounds.minX, y: plan.bounds.minY };
  return {
    x: (X - fit.left - view.pan.x) / fit.scale + fit.minX,
    y: (canvas.height - fit.top - Y + view.pan.y) / fit.scale + fit.minY,
  };
}

/** The two conversions for the plan, zoom and pan as they are now. */
export function useMapTransform(plan: DxfMap | undefined, zoom: number, pan: MapPoint) {
  const view = useMemo(() => ({ zoom, pan }), [zoom, pan]);
  const toCanvas = useCallback(
    (x: number, y: number, canvas: CanvasSize) => worldToCanvas(plan, view, x, y, canvas),
    [plan, view],
  );
  const toWorld = useCallback(
    (X: number, Y: number, canvas: CanvasSize) => canvasToWorld(plan, view, X, Y, canvas),
    [plan, view],
  );
  return { worldToCanvas: toCanvas, canvasToWorld: toWorld };
}
