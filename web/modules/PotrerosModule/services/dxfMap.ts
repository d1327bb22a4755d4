// Turns a DXF drawing into the flat plan the map draws: every entity reduced to plain x/y points,
// block references expanded in place, and the extent of all geometry.
import DxfParser from 'dxf-parser';
import type { DxfEntity, DxfMap, MapBounds, MapPoint } from './potreroTypes';

interface Transform {
  x: number;
  y: number;
  scaleX: number;
  scaleY: number;
}

type RawPoint = { x?: unknown; y?: unknown } | undefined | null;
type RawEntity = Record<string, unknown> & { type?: string; layer?: string };
type RawBlocks = Record<string, { entities?: RawEntity[] } | undefined>;

export const BLOCK_CYCLE_MESSAGE = 'El plano tiene un bloque que se incluye a sí mismo';
export const NO_DRAWING_MESSAGE = 'Failed to parse DXF file';
const EMPTY_BOUNDS: MapBounds = { minX: 0, minY: 0, maxX: 100, maxY: 100 };

const coordinate = (value: unknown): number => {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
};

function applyTransform(point: RawPoint, t: Transform | undefined): MapPoint {
  const x = coordinate(point?.x);
  const y = coordinate(point?.y);
  if (!t) return { x, y };
  return { x: x * t.scaleX + t.x, y: y * t.scaleY + t.y };
}

// A scale factor of 0 (or one the file leaves out) would flatten the block, so it counts as 1.
const scaleFactor = (value: unknown): number => {
  const n = coordinate(value);
  return n === 0 ? 1 : n;
};

class Extent {
  minX = Infinity;
  minY = Infinity;
  maxX = -Infinity;
  maxY = -Infinity;

  add(x: number, y: number) {
    if (x < this.minX) this.minX = x;
    if (y < this.minY) this.minY = y;
    if (x > this.maxX) this.maxX = x;
    if (y > this.maxY) this.maxY = y;
  }

  bounds(): MapBounds {
    return {
      minX: Number.isFinite(this.minX) ? this.minX : EMPTY_BOUNDS.minX,
      minY: Number.isFinite(this.minY) ? this.minY : EMPTY_BOUNDS.minY,
      maxX: Number.isFinite(this.maxX) ? this.maxX : EMPTY_BOUNDS.maxX,
      maxY: Number.isFinite(this.maxY) ? this.maxY : EMPTY_BOUNDS.maxY,
    };
  }
}

function verticesOf(raw: RawEntity, t: Transform | undefined): MapPoint[] | undefined {
  const list = (value: unknown) => (Array.isArray(value) ? (value as RawPoint[]) : []);
  switch (raw.type) {
    case 'LINE':
    case 'LWPOLYLINE':
    case 'POLYLINE':
      return list(raw.vertices).map((p) => applyTransform(p, t));
    case 'SPLINE': {
      const control = list(raw.controlPoints);
      return (control.length > 0 ? control : list(raw.fitPoints)).map((p) => applyTransform(p, t));
    }
    case 'SOLID':
      return list(raw.points)
        .filter((p) => p != null)
        .map((p) => applyTransform(p, t));
    case '3DFACE':
      return [];
    case 'DIMENSION':
      return [raw.anchorPoint, raw.middleOfText]
        .filter((p) => p != null)
        .map((p) => applyTransform(p as RawPoint, t));
    default:
      return undefined;
  }
}

class Converter {
  readonly entities: DxfEntity[] = [];
  readonly layers: string[] = [];
  private readonly seenLayers = new Set<string>();
  readonly extent = new Extent();
  private readonly expanding = new Set<string>();

  constructor(private readonly blocks: RawBlocks) {}

  convert(raw: RawEntity, t: Transform | undefined) {
    const type = String(raw.type ?? '');
    const layer = typeof raw.layer === 'string' && raw.layer !== '' ? raw.layer : 'default';
    if (!this.seenLayers.has(layer)) {
      this.seenLayers.add(layer);
      this.layers.push(layer);
    }
    const entity: DxfEntity = { id: crypto.randomUUID(), type, layer };
    // A reference's block comes before the reference's own entry.
    if (type === 'INSERT') this.expand(raw, t);
    const vertices = verticesOf(raw, t);
    if (vertices) {
      entity.vertices = vertices;
    } else {
      switch (type) {
        case 'CIRCLE':
        case 'ARC':
          entity.center = applyTransform(raw.center as RawPoint, t);
          entity.radius = coordinate(raw.radius) * (t ? t.scaleX : 1);
          break;
        case 'ELLIPSE':
          entity.center = applyTransform(raw.center as RawPoint, t);
          entity.radius = 0;
          break;
        case 'POINT':
          entity.center = applyTransform(raw.position as RawPoint, t);
          entity.radius = 2;
          break;
        case 'TEXT':
        case 'ATTDEF':
          entity.center = applyTransform(raw.startPoint as RawPoint, t);
          entity.text = String(raw.text ?? (type === 'ATTDEF' ? (raw.tag ?? '') : ''));
          break;
        case 'MTEXT':
          entity.center = applyTransform(raw.position as RawPoint, t);
          entity.text = String(raw.text ?? '');
          break;
        case 'INSERT':
          entity.center = applyTransform(raw.position as RawPoint, t);
          entity.text = typeof raw.name === 'string' && raw.name !== '' ? raw.name : 'Block';
          break;
        default:
          break;
      }
    }
    this.measure(entity);
    this.entities.push(entity);
  }

  private expand(raw: RawEntity, t: Transform | undefined) {
    const name = typeof raw.name === 'string' ? raw.name : '';
    const block = Object.prototype.hasOwnProperty.call(this.blocks, name) ? this.blocks[name] : undefined;
    const inner = block?.entities;
    if (!Array.isArray(inner) || inner.length === 0) return;
    if (this.expanding.has(name)) throw new Error(`${BLOCK_CYCLE_MESSAGE} ("${name}")`);
    const at = raw.position as RawPoint;
    const outer = t ?? { x: 0, y: 0, scaleX: 1, scaleY: 1 };
    const nested: Transform = {
      x: coordinate(at?.x) + outer.x,
      y: coordinate(at?.y) + outer.y,
      scaleX: scaleFactor(raw.xScale) * outer.scaleX,
      scaleY: scaleFactor(raw.yScale) * outer.scaleY,
    };
    this.expanding.add(name);
    try {
      for (const child of inner) this.convert(child, nested);
    } finally {
      this.expanding.delete(name);
    }
  }

  private measure(entity: DxfEntity) {
    if (entity.vertices && entity.vertices.length > 0) {
      const own = new Extent();
      for (const v of entity.vertices) {
        own.add(v.x, v.y);
        this.extent.add(v.x, v.y);
      }
      entity.bounds = own.bounds();
    } else if (entity.center) {
      const r = entity.radius ?? 0;
      if (r !== 0) {
        this.extent.add(entity.center.x - r, entity.center.y - r);
        this.extent.add(entity.center.x + r, entity.center.y + r);
      } else {
        this.extent.add(entity.center.x, entity.center.y);
      }
    }
  }
}

/** The plan of a DXF file's text; fails with the reader's message, or on a block that includes itself. */
export function parseDxfMap(text: string): DxfMap {
  const parsed = new DxfParser().parseSync(text) as { entities?: RawEntity[]; blocks?: RawBlocks } | null;
  if (!parsed) throw new Error(NO_DRAWING_MESSAGE);
  const converter = new Converter(parsed.blocks ?? {});
  for (const raw of parsed.entities ?? []) converter.convert(raw, undefined);
  return { entities: converter.entities, layers: converter.layers, bounds: converter.extent.bounds() };
}
