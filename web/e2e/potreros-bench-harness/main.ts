// Times the plan reader and one frame of the map in the browser, each beside its baseline: the
// DXF library's own read of the same text, and the same segments stroked on a bare canvas.
import DxfParser from 'dxf-parser';
import { parseDxfMap } from '../../modules/PotrerosModule/services/dxfMap';
import { drawMap } from '../../modules/PotrerosModule/components/mapDrawing';
import { worldToCanvas } from '../../modules/PotrerosModule/services/mapTransform';
import type { DxfMap } from '../../modules/PotrerosModule/services/potreroTypes';

declare global {
  interface Window {
    potrerosBench: {
      parse(text: string): { ms: number; entities: number };
      parseRaw(text: string): { ms: number };
      draw(): { ms: number };
      drawBare(): { ms: number };
    };
  }
}

let plan: DxfMap | undefined;
const canvas = document.getElementById('map') as HTMLCanvasElement;
const ctx = canvas.getContext('2d')!;
const size = { width: canvas.width, height: canvas.height };
const view = { zoom: 1, pan: { x: 0, y: 0 } };
// Reading a pixel waits for the drawing to be done.
const settle = () => ctx.getImageData(0, 0, 1, 1);

window.potrerosBench = {
  parse(text) {
    const t0 = performance.now();
    plan = parseDxfMap(text);
    return { ms: performance.now() - t0, entities: plan.entities.length };
  },
  parseRaw(text) {
    const t0 = performance.now();
    new DxfParser().parseSync(text);
    return { ms: performance.now() - t0 };
  },
  draw() {
    const t0 = performance.now();
    drawMap(ctx, size, {
      dxfData: plan,
      potreros: [],
      asignaciones: [],
      marcadores: [],
      zoom: 1,
      pan: { x: 0, y: 0 },
      monochrome: false,
      toCanvas: (x, y, c) => worldToCanvas(plan, view, x, y, c),
    });
    settle();
    return { ms: performance.now() - t0 };
  },
  drawBare() {
    const t0 = performance.now();
    ctx.fillStyle = '#0f172a';
    ctx.fillRect(0, 0, size.width, size.height);
    ctx.strokeStyle = '#94a3b8';
    for (const e of plan?.entities ?? []) {
      if (!e.vertices || e.vertices.length === 0) continue;
      ctx.beginPath();
      e.vertices.forEach((v, i) => {
        const p = worldToCanvas(plan, view, v.x, v.y, size);
        if (i === 0) ctx.moveTo(p.x, p.y);
        else ctx.lineTo(p.x, p.y);
      });
      ctx.stroke();
    }
    settle();
    return { ms: performance.now() - t0 };
  },
};
