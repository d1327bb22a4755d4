import { describe, expect, it } from 'vitest';
import { block, circle, dxfText, insert, line, point } from '../testing/dxfText';
import { parseDxfMap } from './dxfMap';

const shape = (text: string) => {
  const plan = parseDxfMap(text);
  return {
    ...plan,
    entities: plan.entities.map(({ id, ...rest }) => (expect(id).toMatch(/^[0-9a-f-]{36}$/), rest)),
  };
};

describe('parseDxfMap', () => {
  it('gives a LINE its two vertices, its extent and its layer', () => {
    expect(shape(dxfText(line(0, 0, 10, 5, 'Cercas')))).toEqual({
      entities: [
        {
          type: 'LINE',
          layer: 'Cercas',
          vertices: [
            { x: 0, y: 0 },
            { x: 10, y: 5 },
          ],
          bounds: { minX: 0, minY: 0, maxX: 10, maxY: 5 },
        },
      ],
      layers: ['Cercas'],
      bounds: { minX: 0, minY: 0, maxX: 10, maxY: 5 },
    });
  });

  it('draws a POINT with radius 2 that widens the extent around it', () => {
    const plan = shape(dxfText(point(3, 4)));
    expect(plan.entities).toEqual([{ type: 'POINT', layer: '0', center: { x: 3, y: 4 }, radius: 2 }]);
    expect(plan.bounds).toEqual({ minX: 1, minY: 2, maxX: 5, maxY: 6 });
  });

  it('gives an empty drawing no entities, no layers and the default extent', () => {
    expect(parseDxfMap(dxfText([]))).toEqual({
      entities: [],
      layers: [],
      bounds: { minX: 0, minY: 0, maxX: 100, maxY: 100 },
    });
  });

  it('expands a block before its reference, moved and scaled by the insertion', () => {
    const plan = shape(dxfText(insert('P', 100, 0, 2), block('P', circle(0, 0, 5))));
    expect(plan.entities).toEqual([
      { type: 'CIRCLE', layer: '0', center: { x: 100, y: 0 }, radius: 10 },
      { type: 'INSERT', layer: '0', center: { x: 100, y: 0 }, text: 'P' },
    ]);
  });

  it('adds nested insertion points without the outer scale and multiplies the scales', () => {
    const plan = shape(
      dxfText(insert('A', 10, 0, 2, 2), [
        ...block('B', line(0, 0, 1, 0)),
        ...block('A', insert('B', 1, 1, 1, 1)),
      ]),
    );
    expect(plan.entities.map((e) => [e.type, e.vertices ?? e.center, e.text])).toEqual([
      [
        'LINE',
        [
          { x: 11, y: 1 },
          { x: 13, y: 1 },
        ],
        undefined,
      ],
      ['INSERT', { x: 12, y: 2 }, 'B'],
      ['INSERT', { x: 10, y: 0 }, 'A'],
    ]);
  });

  it('refuses a block that reaches itself, directly or through another', () => {
    const direct = dxfText(insert('A', 0, 0), block('A', [...line(0, 0, 1, 1), ...insert('A', 1, 1)]));
    const roundabout = dxfText(insert('A', 0, 0), [
      ...block('A', insert('B', 0, 0)),
      ...block('B', insert('A', 0, 0)),
    ]);
    expect(() => parseDxfMap(direct)).toThrow(/bloque que se incluye a sí mismo/);
    expect(() => parseDxfMap(roundabout)).toThrow(/bloque que se incluye a sí mismo/);
  });

  it('expands one block referenced twice side by side', () => {
    const plan = shape(dxfText([...insert('P', 0, 0), ...insert('P', 10, 0)], block('P', point(1, 1))));
    expect(plan.entities.filter((e) => e.type === 'POINT').map((e) => e.center)).toEqual([
      { x: 1, y: 1 },
      { x: 11, y: 1 },
    ]);
  });

  it('keeps only the reference of a missing block, and "Block" for a nameless one', () => {
    const plan = shape(dxfText([...insert('Nada', 5, 6), ...insert('', 1, 2)]));
    expect(plan.entities.map((e) => e.text)).toEqual(['Nada', 'Block']);
    expect(plan.bounds).toEqual({ minX: 1, minY: 2, maxX: 5, maxY: 6 });
  });

  it.each([
    [
      'TEXT at its first alignment point',
      [
        [0, 'TEXT'],
        [8, 'Nombres'],
        [10, 5],
        [20, 5],
        [11, 9],
        [21, 9],
        [1, 'Norte'],
      ],
      { type: 'TEXT', center: { x: 5, y: 5 }, text: 'Norte' },
    ],
    [
      'closed LWPOLYLINE without a closing segment',
      [
        [0, 'LWPOLYLINE'],
        [8, '0'],
        [90, 4],
        [70, 1],
        [10, 0],
        [20, 0],
        [10, 4],
        [20, 0],
        [10, 4],
        [20, 3],
        [10, 0],
        [20, 3],
      ],
      { type: 'LWPOLYLINE', vertexCount: 4 },
    ],
    [
      'ARC as a full circle',
      [
        [0, 'ARC'],
        [8, '0'],
        [10, 1],
        [20, 1],
        [40, 3],
        [50, 0],
        [51, 90],
      ],
      { type: 'ARC', center: { x: 1, y: 1 }, radius: 3 },
    ],
    [
      'ELLIPSE with radius 0',
      [
        [0, 'ELLIPSE'],
        [8, '0'],
        [10, 2],
        [20, 2],
        [11, 5],
        [21, 0],
        [40, 0.5],
      ],
      { type: 'ELLIPSE', center: { x: 2, y: 2 }, radius: 0 },
    ],
    [
      'SOLID with its corners',
      [
        [0, 'SOLID'],
        [8, '0'],
        [10, 0],
        [20, 0],
        [11, 1],
        [21, 0],
        [12, 1],
        [22, 1],
      ],
      { type: 'SOLID', vertexCount: 3 },
    ],
    [
      'MTEXT joining its pieces',
      [
        [0, 'MTEXT'],
        [8, '0'],
        [10, 7],
        [20, 8],
        [3, 'Potrero'],
        [1, '\\PNorte'],
      ],
      { type: 'MTEXT', center: { x: 7, y: 8 }, text: 'Potrero\\PNorte' },
    ],
    [
      'a layerless entity on "default"',
      [
        [0, 'POINT'],
        [10, 1],
        [20, 1],
      ],
      { type: 'POINT', layer: 'default' },
    ],
    [
      'a point without its y as 0',
      [
        [0, 'CIRCLE'],
        [8, '0'],
        [10, 1e300],
        [20, 'x'],
        [40, 1],
      ],
      { type: 'CIRCLE', center: { x: 1e300, y: 0 } },
    ],
  ] as [string, [number, string | number][], Record<string, unknown>][])('reads %s', (_, pairs, expected) => {
    const [entity] = parseDxfMap(dxfText(pairs)).entities;
    const { vertexCount, ...rest } = expected;
    expect(entity).toMatchObject(rest);
    if (vertexCount !== undefined) expect(entity.vertices).toHaveLength(vertexCount as number);
  });

  it('gives every entity, expanded ones too, a new version-4 UUID on each import of the same text', () => {
    const text = dxfText([...insert('P', 0, 0), ...line(0, 0, 1, 1)], block('P', point(1, 1)));
    const ids = [...parseDxfMap(text).entities, ...parseDxfMap(text).entities].map((e) => e.id);
    expect(ids).toHaveLength(6);
    expect(
      ids.filter((id) => !/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/.test(id)),
    ).toEqual([]);
    expect(new Set(ids).size).toBe(6);
  });

  it('skips entity kinds it does not know', () => {
    const plan = parseDxfMap(dxfText([[0, 'HATCH'], [8, 'Agua'], [10, 50], [20, 50], ...point(1, 1)]));
    expect(plan.entities.map((e) => e.type)).toEqual(['POINT']);
    expect(plan.layers).toEqual(['0']);
  });

  it.each([
    ['an empty text', '', 'Empty file'],
    ['garbage', 'no es un plano\nde ninguna clase', /./],
  ])('fails on %s', (_, text, message) => {
    expect(() => parseDxfMap(text)).toThrow(message);
  });
});
