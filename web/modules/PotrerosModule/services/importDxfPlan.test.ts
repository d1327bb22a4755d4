import { beforeEach, describe, expect, it, vi } from 'vitest';
import { block, dxfText, insert, line } from '../testing/dxfText';
import { emptyPotrerosData, type PotrerosData } from './potreroTypes';

const bridge = vi.hoisted(() => ({
  desktop: true,
  picked: null as string | null,
  reply: (() => Promise.resolve('')) as (command: string, args: unknown) => Promise<unknown>,
}));
vi.mock('@/platform/bridge', async (original) => ({
  ...(await original<typeof import('@/platform/bridge')>()),
  isDesktopShell: () => bridge.desktop,
  openDesktopFileDialog: async () => bridge.picked,
  invokeDesktopCommand: (command: string, args: unknown) => bridge.reply(command, args),
}));

import { importDxfPlan } from './importDxfPlan';

let doc: PotrerosData;
const toasts: [string, string][] = [];
const deps = (saveError?: unknown) => ({
  save: async (change: (d: PotrerosData) => PotrerosData) => {
    if (saveError) throw saveError;
    doc = change(doc);
  },
  success: (m: string) => void toasts.push(['success', m]),
  error: (m: string) => void toasts.push(['error', m]),
});

beforeEach(() => {
  doc = {
    ...emptyPotrerosData(),
    potreros: [{ id: 'p', nombre: 'Norte', color: '#22c55e', position: { x: 3, y: 3 } }],
  };
  toasts.length = 0;
  bridge.desktop = true;
  bridge.picked = '/home/finca/plano.dxf';
  bridge.reply = async () => dxfText(line(0, 0, 10, 5, 'Cercas'));
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

describe('importDxfPlan', () => {
  it('reads the picked file, keeps the pastures and saves the plan', async () => {
    const calls: unknown[] = [];
    const reply = bridge.reply;
    bridge.reply = (command, args) => (calls.push([command, args]), reply(command, args));
    await importDxfPlan(deps());
    expect(calls).toEqual([['read_dxf_file', { path: '/home/finca/plano.dxf' }]]);
    expect(doc.dxfData?.bounds).toEqual({ minX: 0, minY: 0, maxX: 10, maxY: 5 });
    expect(doc.potreros[0].position).toEqual({ x: 3, y: 3 });
    expect(toasts).toEqual([['success', 'Archivo DXF importado correctamente']]);
  });

  it('says it works only on the desktop, and does nothing when the dialog is cancelled', async () => {
    bridge.desktop = false;
    await importDxfPlan(deps());
    bridge.desktop = true;
    bridge.picked = null;
    await importDxfPlan(deps());
    expect(toasts).toEqual([
      ['error', 'La importación de archivos DXF solo está disponible en la app de escritorio.'],
    ]);
    expect(doc.dxfData).toBeUndefined();
  });

  it.each([
    [
      'the host refuses the file',
      () => Promise.reject('Only .dxf files are allowed'),
      'Only .dxf files are allowed',
    ],
    ['the file is empty', () => Promise.resolve(''), 'No se pudo leer el archivo DXF'],
    [
      'a block includes itself',
      () => Promise.resolve(dxfText(insert('A', 0, 0), block('A', insert('A', 1, 1)))),
      'El plano tiene un bloque que se incluye a sí mismo ("A")',
    ],
  ])('reports the reason when %s and keeps the document', async (_, reply, reason) => {
    bridge.reply = reply;
    const before = doc;
    await importDxfPlan(deps());
    expect(toasts).toEqual([['error', `Error al importar archivo DXF: ${reason}`]]);
    expect(doc).toBe(before);
  });

  it('reports a failed save with its message', async () => {
    await importDxfPlan(deps({ code: '42501', message: 'La hacienda no es tuya' }));
    expect(toasts).toEqual([['error', 'Error al importar archivo DXF: La hacienda no es tuya']]);
    expect(doc.dxfData).toBeUndefined();
  });
});
