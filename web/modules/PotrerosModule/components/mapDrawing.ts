// Paints the whole map: background, grid, pastures, markers, the plan's entities over them, and
// the area being selected.
import { getLoteColor, getPotreroStatus, assignmentOf } from '../services/potreroRules';
import type { CanvasSize } from '../services/mapTransform';
import type { DxfMap, MapPoint, Potrero, PotreroAssignment, PotreroMarker } from '../services/potreroTypes';
import { withAlpha } from './mapGeometry';
import { StrokeBatch } from './strokeBatch';

export interface MapScene {
  dxfData?: DxfMap;
  potreros: Potrero[];
  asignaciones: PotreroAssignment[];
  marcadores: PotreroMarker[];
  selectedPotreroId?: string | null;
  selectedMarcadorId?: string | null;
  zoom: number;
  pan: MapPoint;
  selection?: { start: MapPoint; end: MapPoint } | null;
  monochrome: boolean;
  toCanvas: (x: number, y: number, canvas: CanvasSize) => MapPoint;
}

const UI_FONT = 'Inter, sans-serif';

function grid(ctx: CanvasRenderingContext2D, size: CanvasSize, scene: MapScene) {
  const spacing = 50 * scene.zoom;
  ctx.strokeStyle = scene.monochrome ? '#222222' : '#1e293b';
  ctx.lineWidth = 1;
  ctx.beginPath();
  for (let x = scene.pan.x % spacing; x <= size.width; x += spacing) {
    ctx.moveTo(x, 0);
    ctx.lineTo(x, size.height);
  }
  for (let y = scene.pan.y % spacing; y <= size.height; y += spacing) {
    ctx.moveTo(0, y);
    ctx.lineTo(size.width, y);
  }
  ctx.stroke();
}

function pastures(ctx: CanvasRenderingContext2D, size: CanvasSize, scene: MapScene) {
  for (const potrero of scene.potreros) {
    const selected = potrero.id === scene.selectedPotreroId;
    if (potrero.polygon && potrero.polygon.length > 2) {
      const points = potrero.polygon.map((p) => scene.toCanvas(p.x, p.y, size));
      ctx.beginPath();
      points.forEach((p, i) => (i === 0 ? ctx.moveTo(p.x, p.y) : ctx.lineTo(p.x, p.y)));
      ctx.closePath();
      const assignment = assignmentOf(potrero.id, scene.asignaciones);
      ctx.fillStyle = assignment ? withAlpha(getLoteColor(assignment.lote), 0.32) : 'rgba(71, 85, 105, 0.18)';
      ctx.fill();
      ctx.strokeStyle = selected ? '#ffffff' : getPotreroStatus(potrero, scene.asignaciones).color;
      ctx.lineWidth = selected ? 3 : 2;
      ctx.stroke();
      const cx = points.reduce((s, p) => s + p.x, 0) / points.length;
      const cy = points.reduce((s, p) => s + p.y, 0) / points.length;
      ctx.fillStyle = '#ffffff';
      ctx.font = `bold 12px ${UI_FONT}`;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillText(potrero.nombre, cx, cy);
    } else if (potrero.position) {
      const { x, y } = scene.toCanvas(potrero.position.x, potrero.position.y, size);
      const j = selected ? 16 : 12;
      ctx.beginPath();
      ctx.arc(x, y - j, 0.6 * j, 0, Math.PI * 2);
      ctx.fillStyle = potrero.color;
      ctx.fill();
      ctx.strokeStyle = selected ? '#ffffff' : '#000000';
      ctx.lineWidth = 2;
      ctx.stroke();
      ctx.beginPath();
      ctx.moveTo(x - 0.4 * j, y - 0.4 * j);
      ctx.lineTo(x, y);
      ctx.lineTo(x + 0.4 * j, y - 0.4 * j);
      ctx.closePath();
      ctx.fill();
      ctx.fillStyle = '#ffffff';
      ctx.font = `bold 10px ${UI_FONT}`;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillText(potrero.nombre, x, y - 2 * j - 6);
    }
  }
}

function markers(ctx: CanvasRenderingContext2D, size: CanvasSize, scene: MapScene) {
  for (const marker of scene.marcadores) {
    const { x, y } = scene.toCanvas(marker.position.x, marker.position.y, size);
    const j = marker.id === scene.selectedMarcadorId ? 28 : 24;
    ctx.save();
    ctx.shadowColor = 'rgba(0, 0, 0, 0.5)';
    ctx.shadowBlur = 4;
    ctx.font = `${0.8 * j}px sans-serif`;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText(marker.icono || '📍', x, y);
    ctx.restore();
    ctx.fillStyle = '#ffffff';
    ctx.font = `bold 10px ${UI_FONT}`;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'top';
    ctx.fillText(marker.titulo.slice(0, 15), x, y + j / 2 + 4);
  }
}

function plan(ctx: CanvasRenderingContext2D, size: CanvasSize, scene: MapScene, dxf: DxfMap) {
  ctx.strokeStyle = '#94a3b8';
  ctx.lineWidth = 1;
  const outlines = new StrokeBatch(ctx);
  for (const entity of dxf.entities) {
    const vertices = entity.vertices;
    if (vertices && vertices.length > 0) {
      outlines.add();
      for (let i = 0; i < vertices.length; i++) {
        const p = scene.toCanvas(vertices[i].x, vertices[i].y, size);
        if (i === 0) ctx.moveTo(p.x, p.y);
        else ctx.lineTo(p.x, p.y);
      }
      if (entity.type === 'SOLID' && vertices.length > 2) ctx.closePath();
    } else if (entity.center && (entity.radius ?? 0) > 0) {
      const c = scene.toCanvas(entity.center.x, entity.center.y, size);
      const edge = scene.toCanvas(entity.center.x + (entity.radius ?? 0), entity.center.y, size);
      const r = Math.abs(edge.x - c.x);
      if (r > 0.5) {
        outlines.add();
        // Its own subpath: without the move, the arc would be joined to the outline before it.
        ctx.moveTo(c.x + r, c.y);
        ctx.arc(c.x, c.y, r, 0, Math.PI * 2);
      }
    } else if (entity.center && entity.text !== undefined) {
      // Text goes over the outlines before it and under the ones after.
      outlines.flush();
      const c = scene.toCanvas(entity.center.x, entity.center.y, size);
      ctx.fillStyle = '#64748b';
      ctx.font = `${Math.max(8, 10 * scene.zoom)}px ${UI_FONT}`;
      ctx.textAlign = 'left';
      ctx.textBaseline = 'alphabetic';
      ctx.fillText(entity.text.slice(0, 50), c.x, c.y);
    } else if (entity.center) {
      outlines.flush();
      const c = scene.toCanvas(entity.center.x, entity.center.y, size);
      ctx.fillStyle = '#64748b';
      ctx.fillRect(c.x - 2, c.y - 2, 4, 4);
    }
  }
  outlines.flush();
}

function selection(ctx: CanvasRenderingContext2D, size: CanvasSize, scene: MapScene) {
  if (!scene.selection) return;
  const a = scene.toCanvas(scene.selection.start.x, scene.selection.start.y, size);
  const b = scene.toCanvas(scene.selection.end.x, scene.selection.end.y, size);
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  const w = Math.abs(b.x - a.x);
  const h = Math.abs(b.y - a.y);
  ctx.save();
  ctx.setLineDash([5, 5]);
  ctx.lineWidth = 2;
  ctx.strokeStyle = scene.monochrome ? '#FFFFFF' : '#22c55e';
  ctx.fillStyle = scene.monochrome ? '#FFFFFF20' : '#22c55e20';
  ctx.fillRect(x, y, w, h);
  ctx.strokeRect(x, y, w, h);
  ctx.restore();
}

export function drawMap(ctx: CanvasRenderingContext2D, size: CanvasSize, scene: MapScene) {
  ctx.fillStyle = scene.monochrome ? '#111111' : '#0f172a';
  ctx.fillRect(0, 0, size.width, size.height);
  grid(ctx, size, scene);
  if (!scene.dxfData) {
    ctx.fillStyle = '#64748b';
    ctx.font = `16px ${UI_FONT}`;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText('Importa un archivo DXF para visualizar el plano', size.width / 2, size.height / 2);
    return;
  }
  pastures(ctx, size, scene);
  markers(ctx, size, scene);
  plan(ctx, size, scene, scene.dxfData);
  selection(ctx, size, scene);
}
