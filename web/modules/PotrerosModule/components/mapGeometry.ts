// Small geometry and colour helpers of the map.
import type { MapPoint } from '../services/potreroTypes';

/** The colour with alpha a: hsl(...) becomes hsla(..., a), #rrggbb gets two hex digits. */
export function withAlpha(color: string, a: number): string {
  if (color.startsWith('hsl(')) return `hsla(${color.slice(4, -1)}, ${a})`;
  if (/^#[0-9a-fA-F]{6}$/.test(color)) {
    return (
      color +
      Math.round(a * 255)
        .toString(16)
        .padStart(2, '0')
        .toLowerCase()
    );
  }
  return color;
}

/** Even-odd crossing test of the point against the outline. */
export function isPointInPolygon(point: MapPoint, outline: MapPoint[]): boolean {
  let inside = false;
  for (let i = 0, j = outline.length - 1; i < outline.length; j = i++) {
    const a = outline[i];
    const b = outline[j];
    if (a.y > point.y !== b.y > point.y && point.x < ((b.x - a.x) * (point.y - a.y)) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}
