// Turns the mouse over the map into placing, area selection, selecting, dragging and panning.
import { useCallback, useRef, useState, type MouseEvent, type WheelEvent } from 'react';
import type { CanvasSize } from '../services/mapTransform';
import type { MapBounds, MapPoint, Potrero, PotreroMarker } from '../services/potreroTypes';
import { isPointInPolygon } from './mapGeometry';

export const MIN_ZOOM = 0.1;
export const MAX_ZOOM = 10;
export const clampZoom = (z: number) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, z));

const MARKER_HIT = 30;
const PIN_HIT = 50;
const DRAG_STEP = 0.1;

export interface MapCallbacks {
  onPotreroClick: (id: string) => void;
  onMarcadorClick: (id: string) => void;
  onAreaSelect: (bounds: MapBounds) => void;
  onPotreroMove: (id: string, dx: number, dy: number) => void;
  onMarcadorMove: (id: string, dx: number, dy: number) => void;
  onPlacePotrero: (point: MapPoint) => void;
  onPlaceMarcador: (point: MapPoint) => void;
}

interface Inputs extends MapCallbacks {
  potreros: Potrero[];
  marcadores: PotreroMarker[];
  selectedPotreroId?: string | null;
  selectedMarcadorId?: string | null;
  placingPotreroId?: string | null;
  placingMarcador: boolean;
  pan: MapPoint;
  setPan: (pan: MapPoint) => void;
  setZoom: (change: (zoom: number) => number) => void;
  size: () => CanvasSize;
  toWorld: (X: number, Y: number, canvas: CanvasSize) => MapPoint;
}

type Drag = { kind: 'potrero' | 'marcador'; id: string; last: MapPoint };

const distance = (a: MapPoint, b: MapPoint) => Math.hypot(a.x - b.x, a.y - b.y);

export function useMapInteractions(inputs: Inputs) {
  const latest = useRef(inputs);
  latest.current = inputs;
  const grab = useRef<MapPoint | null>(null);
  const drag = useRef<Drag | null>(null);
  const [selection, setSelection] = useState<{ start: MapPoint; end: MapPoint } | null>(null);
  const selecting = useRef<{ start: MapPoint; end: MapPoint } | null>(null);

  const cursor = (e: MouseEvent<HTMLCanvasElement>) => {
    const rect = e.currentTarget.getBoundingClientRect();
    return { x: e.clientX - rect.left, y: e.clientY - rect.top };
  };
  const worldAt = (e: MouseEvent<HTMLCanvasElement>) => {
    const c = cursor(e);
    return latest.current.toWorld(c.x, c.y, latest.current.size());
  };

  const handleWheel = useCallback((e: WheelEvent<HTMLCanvasElement>) => {
    const factor = e.deltaY > 0 ? 0.9 : 1.1;
    latest.current.setZoom((z) => clampZoom(z * factor));
  }, []);

  const handleMouseDown = useCallback((e: MouseEvent<HTMLCanvasElement>) => {
    const now = latest.current;
    const at = worldAt(e);
    if (now.placingPotreroId) return now.onPlacePotrero(at);
    if (now.placingMarcador) return now.onPlaceMarcador(at);
    if (e.shiftKey) {
      selecting.current = { start: at, end: at };
      setSelection(selecting.current);
      return;
    }
    const marker = now.marcadores.find((m) => distance(m.position, at) < MARKER_HIT);
    if (marker) {
      if (marker.id === now.selectedMarcadorId) drag.current = { kind: 'marcador', id: marker.id, last: at };
      else now.onMarcadorClick(marker.id);
      return;
    }
    const potrero = now.potreros.find(
      (p) =>
        (p.polygon && p.polygon.length > 0 && isPointInPolygon(at, p.polygon)) ||
        (p.position && distance(p.position, at) < PIN_HIT),
    );
    if (potrero) {
      if (potrero.id === now.selectedPotreroId) drag.current = { kind: 'potrero', id: potrero.id, last: at };
      else now.onPotreroClick(potrero.id);
      return;
    }
    const c = cursor(e);
    grab.current = { x: c.x - now.pan.x, y: c.y - now.pan.y };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const handleMouseMove = useCallback((e: MouseEvent<HTMLCanvasElement>) => {
    const now = latest.current;
    if (drag.current) {
      const at = worldAt(e);
      const dx = at.x - drag.current.last.x;
      const dy = at.y - drag.current.last.y;
      if (Math.abs(dx) > DRAG_STEP || Math.abs(dy) > DRAG_STEP) {
        if (drag.current.kind === 'potrero') now.onPotreroMove(drag.current.id, dx, dy);
        else now.onMarcadorMove(drag.current.id, dx, dy);
        drag.current = { ...drag.current, last: at };
      }
    } else if (grab.current) {
      const c = cursor(e);
      now.setPan({ x: c.x - grab.current.x, y: c.y - grab.current.y });
    } else if (selecting.current) {
      selecting.current = { ...selecting.current, end: worldAt(e) };
      setSelection(selecting.current);
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const handleMouseUp = useCallback(() => {
    const area = selecting.current;
    if (area) {
      const bounds = {
        minX: Math.min(area.start.x, area.end.x),
        minY: Math.min(area.start.y, area.end.y),
        maxX: Math.max(area.start.x, area.end.x),
        maxY: Math.max(area.start.y, area.end.y),
      };
      if (bounds.maxX - bounds.minX > 1 && bounds.maxY - bounds.minY > 1) latest.current.onAreaSelect(bounds);
    }
    selecting.current = null;
    setSelection(null);
    grab.current = null;
    drag.current = null;
  }, []);

  return { selection, handleWheel, handleMouseDown, handleMouseMove, handleMouseUp };
}
