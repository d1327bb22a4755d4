import { clampZoom } from './useMapInteractions';

interface MapToolbarProps {
  zoom: number;
  onZoom: (zoom: number) => void;
  onReset: () => void;
  showAreaHint?: boolean;
}

const button =
  'rounded-md border border-edge bg-surface-card px-2 py-1 text-xs text-content hover:bg-surface-hover';

/** Zoom in, zoom out, reset, the zoom in percent and the area-selection hint. */
export function MapToolbar({ zoom, onZoom, onReset, showAreaHint = true }: MapToolbarProps) {
  return (
    <div className="flex items-center gap-2 border-b border-edge px-2 py-1.5 text-xs">
      <button type="button" className={button} title="Zoom In" onClick={() => onZoom(clampZoom(zoom * 1.2))}>
        🔍+
      </button>
      <button type="button" className={button} title="Zoom Out" onClick={() => onZoom(clampZoom(zoom * 0.8))}>
        🔍-
      </button>
      <button type="button" className={button} title="Reset View" onClick={onReset}>
        ↔️ Reset
      </button>
      <span className="text-content-dim" data-testid="map-zoom">
        Zoom: {Math.round(zoom * 100)}%
      </span>
      {showAreaHint && <span className="ml-auto text-content-muted">| Shift+Drag para seleccionar área</span>}
    </div>
  );
}
