// The pasture map: the plan, the pastures and the markers on one drawing surface. It keeps only
// its view; every change of the document goes out through the callbacks.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useTheme } from '@/ui/theme';
import { useMapTransform, type CanvasSize } from '../services/mapTransform';
import type { DxfMap, MapPoint, Potrero, PotreroAssignment, PotreroMarker } from '../services/potreroTypes';
import { drawMap } from './mapDrawing';
import { MapToolbar } from './MapToolbar';
import { useMapInteractions, type MapCallbacks } from './useMapInteractions';

export interface PotreroMapCanvasProps extends MapCallbacks {
  dxfData?: DxfMap;
  potreros?: Potrero[];
  asignaciones?: PotreroAssignment[];
  marcadores?: PotreroMarker[];
  selectedPotreroId?: string | null;
  selectedMarcadorId?: string | null;
  placingPotreroId?: string | null;
  placingMarcador?: boolean;
}

const ORIGIN: MapPoint = { x: 0, y: 0 };

export function PotreroMapCanvas(props: PotreroMapCanvasProps) {
  const { dxfData, potreros = [], asignaciones = [], marcadores = [] } = props;
  const { theme } = useTheme();
  const container = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const [size, setSize] = useState<CanvasSize>({ width: 0, height: 0 });
  const [zoom, setZoom] = useState(1);
  const [pan, setPan] = useState<MapPoint>(ORIGIN);
  const { worldToCanvas, canvasToWorld } = useMapTransform(dxfData, zoom, pan);
  const sizeRef = useRef(size);
  sizeRef.current = size;

  const interactions = useMapInteractions({
    ...props,
    potreros,
    marcadores,
    placingMarcador: !!props.placingMarcador,
    pan,
    setPan,
    setZoom,
    size: () => sizeRef.current,
    toWorld: canvasToWorld,
  });

  // The surface always measures its container.
  useLayoutEffect(() => {
    const box = container.current;
    if (!box) return;
    const measure = () =>
      setSize({ width: Math.floor(box.clientWidth), height: Math.floor(box.clientHeight) });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(box);
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    const surface = canvas.current;
    const ctx = surface?.getContext('2d');
    if (!surface || !ctx || size.width === 0 || size.height === 0) return;
    drawMap(ctx, size, {
      dxfData,
      potreros,
      asignaciones,
      marcadores,
      selectedPotreroId: props.selectedPotreroId,
      selectedMarcadorId: props.selectedMarcadorId,
      zoom,
      pan,
      selection: interactions.selection,
      monochrome: theme === 'nothing',
      toCanvas: worldToCanvas,
    });
  }, [
    size,
    dxfData,
    potreros,
    asignaciones,
    marcadores,
    props.selectedPotreroId,
    props.selectedMarcadorId,
    zoom,
    pan,
    interactions.selection,
    theme,
    worldToCanvas,
  ]);

  // React's wheel listener is passive; the page must not scroll under the map.
  useEffect(() => {
    const surface = canvas.current;
    if (!surface) return;
    const stop = (e: WheelEvent) => e.preventDefault();
    surface.addEventListener('wheel', stop, { passive: false });
    return () => surface.removeEventListener('wheel', stop);
  }, []);

  const placing = !!props.placingPotreroId;
  return (
    <div className="flex h-full flex-col">
      <MapToolbar
        zoom={zoom}
        onZoom={setZoom}
        onReset={() => {
          setZoom(1);
          setPan(ORIGIN);
        }}
      />
      <div
        ref={container}
        className={`relative min-h-0 flex-1 ${placing ? 'ring-2 ring-inset ring-accent' : ''}`}
      >
        <canvas
          ref={canvas}
          data-testid="potrero-map"
          width={size.width}
          height={size.height}
          className="absolute inset-0 block"
          onWheel={interactions.handleWheel}
          onMouseDown={interactions.handleMouseDown}
          onMouseMove={interactions.handleMouseMove}
          onMouseUp={interactions.handleMouseUp}
          onMouseLeave={interactions.handleMouseUp}
        />
      </div>
    </div>
  );
}
