// Turns a DXF drawing into the flat plan the map draws: every entity reduced to plain x/y points,
// block references expanded in place, and the extent of all geometry.
import DxfParser from 'dxf-parser';
import { entityIdSource } from './entityIds';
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

// A side no point reached (an empty or unmeasurable drawing) falls back to the default extent.
const boundsOf = (minX: number, minY: number, maxX: number, maxY: number): MapBounds => ({
  minX: Number.isFinite(minX) ? minX : EMPTY_BOUNDS.minX,
  minY: Number.isFinite(minY) ? minY : EMPTY_BOUNDS.minY,
  maxX: Number.isFinite(maxX) ? maxX : EMPTY_BOUNDS.maxX,
  maxY: Number.isFinite(maxY) ? maxY : EMPTY_BOUNDS.maxY,
});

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

  /** Another extent: its lower corner can only lower this one's, its upper only raise it. */
  include(minX: number, minY: number, maxX: number, maxY: number) {
    if (minX < this.minX) this.minX = minX;
    if (minY < this.minY) this.minY = minY;
    if (maxX > this.maxX) this.maxX = maxX;
    if (maxY > this.maxY) this.maxY = maxY;
  }

  bounds(): MapBounds {
    return boundsOf(this.minX, this.minY, this.maxX, this.maxY);
  }
}

// The points of a list, each moved into place.
function pointsOf(value: unknown, t: Transform | undefined): MapPoint[] {
  if (!Array.isArray(value)) return [];
  const list = value as RawPoint[];
  // Sized up front: growing an empty array allocates room for far more points than a line has.
  const points = new Array<MapPoint>(list.length);
  for (let i = 0; i < list.length; i++) points[i] = applyTransform(list[i], t);
  return points;
}

// The points a file gives, passing over the ones it leaves out (filter also skips the holes that
// SOLID corners missing from the file leave).
const givenPoints = (list: unknown[], t: Transform | undefined) =>
  pointsOf(
    list.filter((p) => p != null),
    t,
  );

function verticesOf(raw: RawEntity, t: Transform | undefined): MapPoint[] | undefined {
  switch (raw.type) {
    case 'LINE':
    case 'LWPOLYLINE':
    case 'POLYLINE':
      return pointsOf(raw.vertices, t);
    case 'SPLINE': {
      const control = raw.controlPoints;
      return Array.isArray(control) && control.length > 0 ? pointsOf(control, t) : pointsOf(raw.fitPoints, t);
    }
    case 'SOLID':
      return givenPoints(Array.isArray(raw.points) ? raw.points : [], t);
    case '3DFACE':
      return [];
    case 'DIMENSION':
      return givenPoints([raw.anchorPoint, raw.middleOfText], t);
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
  private readonly newEntityId = entityIdSource();

  constructor(private readonly blocks: RawBlocks) {}

  convert(raw: RawEntity, t: Transform | undefined) {
    const type = String(raw.type ?? '');
    const layer = typeof raw.layer === 'string' && raw.layer !== '' ? raw.layer : 'default';
    if (!this.seenLayers.has(layer)) {
      this.seenLayers.add(layer);
      this.layers.push(layer);
    }
    const id = this.newEntityId();
    // A reference's block comes before the reference's own entry.
    if (type === 'INSERT') this.expand(raw, t);
    this.entities.push(this.entityOf(raw, t, id, type, layer));
  }

  // Each entity is made whole in one literal: one allocation and one shape per kind, rather than
  // fields added one by one to tens of thousands of objects.
  private entityOf(
    raw: RawEntity,
    t: Transform | undefined,
    id: string,
    type: string,
    layer: string,
  ): DxfEntity {
    const vertices = verticesOf(raw, t);
    if (vertices) {
      if (vertices.length === 0) return { id, type, layer, vertices };
      return { id, type, layer, vertices, bounds: this.measureVertices(vertices) };
    }
    switch (type) {
      case 'CIRCLE':
      case 'ARC': {
        const center = applyTransform(raw.center as RawPoint, t);
        const radius = coordinate(raw.radius) * (t ? t.scaleX : 1);
        this.measureAround(center, radius);
        return { id, type, layer, center, radius };
      }
      case 'ELLIPSE':
        return this.centred({
          id,
          type,
          layer,
          center: applyTransform(raw.center as RawPoint, t),
          radius: 0,
        });
      case 'POINT':
        return this.centred({
          id,
          type,
          layer,
          center: applyTransform(raw.position as RawPoint, t),
          radius: 2,
        });
      case 'TEXT':
      case 'ATTDEF': {
        const center = applyTransform(raw.startPoint as RawPoint, t);
        const text = String(raw.text ?? (type === 'ATTDEF' ? (raw.tag ?? '') : ''));
        return this.centred({ id, type, layer, center, text });
      }
      case 'MTEXT':
        return this.centred({
          id,
          type,
          layer,
          center: applyTransform(raw.position as RawPoint, t),
          text: String(raw.text ?? ''),
        });
      case 'INSERT': {
        const center = applyTransform(raw.position as RawPoint, t);
        const text = typeof raw.name === 'string' && raw.name !== '' ? raw.name : 'Block';
        return this.centred({ id, type, layer, center, text });
      }
      default:
        return { id, type, layer };
    }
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

  // The extent of an entity's points, which also widens the plan's.
  private measureVertices(vertices: MapPoint[]): MapBounds {
    // Plain numbers rather than an Extent per entity: a large plan has tens of thousands.
    let minX = Infinity;
    let minY = Infinity;
    let maxX = -Infinity;
    let maxY = -Infinity;
    for (let i = 0; i < vertices.length; i++) {
      const { x, y } = vertices[i];
      if (x < minX) minX = x;
      if (y < minY) minY = y;
      if (x > maxX) maxX = x;
      if (y > maxY) maxY = y;
    }
    this.extent.include(minX, minY, maxX, maxY);
    return boundsOf(minX, minY, maxX, maxY);
  }

  private measureAround(center: MapPoint, r: number) {
    if (r !== 0) {
      this.extent.add(center.x - r, center.y - r);
      this.extent.add(center.x + r, center.y + r);
    } else {
      this.extent.add(center.x, center.y);
    }
  }

  private centred<E extends DxfEntity & { center: MapPoint }>(entity: E): E {
    this.measureAround(entity.center, entity.radius ?? 0);
    return entity;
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
