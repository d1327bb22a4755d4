// The reader gives every member and list element of a document whichever way its text is cut,
// and refuses text that is no JSON object.
import { describe, expect, it } from 'vitest';
import { MemberReader, MemberReadError, type MemberEvent } from './memberReader';

/** The document the reader's events describe. */
function rebuild(events: MemberEvent[]): Record<string, unknown> {
  const doc: Record<string, unknown> = {};
  for (const e of events) {
    if (e.kind === 'list') doc[e.key] = [];
    else if (e.kind === 'element') (doc[e.key] as unknown[]).push(e.value);
    else if (e.kind === 'value') doc[e.key] = e.value;
  }
  return doc;
}

function read(parts: string[]): Record<string, unknown> {
  const reader = new MemberReader();
  const events = parts.flatMap((part) => reader.write(part));
  reader.end();
  return rebuild(events);
}

// Escaped quotes and backslashes (runs of them before a quote), brackets inside texts, letters
// beyond ASCII, scalars of every kind at the top and in lists, nesting, empty lists and objects.
const doc = {
  version: '2.3.0',
  'clave "rara" \\': { a: [1, { b: '}]' }], c: {} },
  sales: [
    { id: 's1', tipo: 'Vaca "A" \\', nota: 'x\\\\', otra: '\\"', vacio: '' },
    { id: 's2', texto: '[{ no es lista }]', n: -1.5e-7, si: true, no: false, nada: null },
  ],
  vacia: [],
  numeros: [1, -2.5, 3e10, 0],
  mezcla: ['a', null, true, [[]], {}],
  animals: [{ id: 'a1', nombre: 'Búfala 🐃', pesos: [[1, 2], [3]] }],
  count: 42,
  flag: false,
  none: null,
};

describe('reading a document member by member', () => {
  const text = JSON.stringify(doc, null, 2);
  const compact = JSON.stringify(doc);

  it('gives the whole document in one part, spaced or compact', () => {
    expect(read([text])).toEqual(doc);
    expect(read([compact])).toEqual(doc);
  });

  it('gives the same document cut in two at every place', () => {
    for (const source of [text, compact]) {
      for (let cut = 0; cut <= source.length; cut++) {
        expect(read([source.slice(0, cut), source.slice(cut)]), `cut at ${cut}`).toEqual(doc);
      }
    }
  });

  it('gives the same document one character at a time', () => {
    expect(read([...compact])).toEqual(doc);
  });

  it('gives each element as soon as it is whole, with its size in the text', () => {
    const reader = new MemberReader();
    const first = reader.write('{"sales": [{"id": "s1"}, {"id"');
    expect(first).toEqual([
      { kind: 'list', key: 'sales' },
      { kind: 'element', key: 'sales', value: { id: 's1' }, size: 12 },
    ]);
    expect(reader.write(': "s2"}]}')).toEqual([
      { kind: 'element', key: 'sales', value: { id: 's2' }, size: 12 },
      { kind: 'listEnd', key: 'sales' },
    ]);
    reader.end();
  });

  it.each([
    ['a list', '[{"sales": []}]', 'notObject'],
    ['a text', '"hola"', 'notObject'],
    ['a number', '12', 'notObject'],
    ['null', 'null', 'notObject'],
    ['nothing', '', 'broken'],
    ['only spaces', '  \n ', 'broken'],
    ['a cut document', '{"sales": [{"id": 1}', 'broken'],
    ['a cut text', '{"sales": [{"id": "s1', 'broken'],
    ['a trailing comma', '{"sales": [1,]}', 'broken'],
    ['a missing colon', '{"sales" []}', 'broken'],
    ['a bad element', '{"sales": [{id: 1}]}', 'broken'],
    ['a bad number', '{"n": 1.2.3}', 'broken'],
    ['text after the end', '{"a": 1} x', 'broken'],
    ['a second document', '{"a": 1}{"b": 2}', 'broken'],
    ['an unclosed object', '{"a": 1', 'broken'],
  ])('refuses %s', (_name, source, reason) => {
    const attempt = () => read([source]);
    expect(attempt).toThrow(MemberReadError);
    try {
      attempt();
    } catch (error) {
      expect((error as MemberReadError).reason).toBe(reason);
    }
  });

  it('refuses the document cut short at every place', () => {
    for (let cut = 0; cut < compact.length; cut++) {
      expect(() => read([compact.slice(0, cut)]), `cut at ${cut}`).toThrow(MemberReadError);
    }
  });
});
