// Small DXF drawings written by the tests themselves: group code and value pairs, one per line.
type Pair = [number, string | number];

const lines = (pairs: Pair[]) => pairs.flatMap(([code, value]) => [String(code), String(value)]);

export const line = (x1: number, y1: number, x2: number, y2: number, layer = '0'): Pair[] => [
  [0, 'LINE'],
  [8, layer],
  [10, x1],
  [20, y1],
  [30, 0],
  [11, x2],
  [21, y2],
  [31, 0],
];

export const point = (x: number, y: number, layer = '0'): Pair[] => [
  [0, 'POINT'],
  [8, layer],
  [10, x],
  [20, y],
  [30, 0],
];

export const circle = (x: number, y: number, r: number, layer = '0'): Pair[] => [
  [0, 'CIRCLE'],
  [8, layer],
  [10, x],
  [20, y],
  [30, 0],
  [40, r],
];

export const insert = (name: string, x: number, y: number, sx?: number, sy?: number, layer = '0'): Pair[] => [
  [0, 'INSERT'],
  [8, layer],
  [2, name],
  [10, x],
  [20, y],
  [30, 0],
  ...(sx === undefined ? [] : ([[41, sx]] as Pair[])),
  ...(sy === undefined ? [] : ([[42, sy]] as Pair[])),
];

export const block = (name: string, entities: Pair[]): Pair[] => [
  [0, 'BLOCK'],
  [8, '0'],
  [2, name],
  [70, 0],
  [10, 0],
  [20, 0],
  [30, 0],
  [3, name],
  ...entities,
  [0, 'ENDBLK'],
  [8, '0'],
];

/** A drawing with the given blocks and model-space entities. */
export function dxfText(entities: Pair[], blocks: Pair[] = []): string {
  const pairs: Pair[] = [
    [0, 'SECTION'],
    [2, 'BLOCKS'],
    ...blocks,
    [0, 'ENDSEC'],
    [0, 'SECTION'],
    [2, 'ENTITIES'],
    ...entities,
    [0, 'ENDSEC'],
    [0, 'EOF'],
  ];
  return lines(pairs).join('\n') + '\n';
}
