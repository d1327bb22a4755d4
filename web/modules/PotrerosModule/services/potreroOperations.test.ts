import { afterAll, describe, expect, it } from 'vitest';
import {
  assignLote,
  createMarker,
  createPotrero,
  deleteMarker,
  deletePotrero,
  movePotrero,
  moveMarker,
  placePotrero,
  releasePotrero,
  rotateLote,
  setMarkerEstado,
} from './potreroOperations';
import { getPotreroBadge } from './potreroRules';
import { rotationPlaces } from './recentRotations';
import { EMPTY_MARKER_FORM, emptyPotrerosData, type PotrerosData } from './potreroTypes';

const originalTz = process.env.TZ;
afterAll(() => {
  process.env.TZ = originalTz;
});

const frozen = <T>(value: T): T => {
  if (value && typeof value === 'object') {
    Object.values(value).forEach(frozen);
    Object.freeze(value);
  }
  return value;
};

const twoPastures = (): PotrerosData => ({
  ...emptyPotrerosData(),
  potreros: [
    {
      id: 'A',
      nombre: 'Norte',
      color: '#22c55e',
      polygon: [
        { x: 0, y: 0 },
        { x: 4, y: 0 },
        { x: 4, y: 4 },
      ],
    },
    { id: 'B', nombre: 'Sur', color: '#3b82f6', position: { x: 10, y: 10 } },
    { id: 'C', nombre: 'Este', color: '#a855f7' },
  ],
  asignaciones: [
    {
      id: 'asg',
      potreroId: 'A',
      lote: 'Toros',
      fechaEntrada: '10/03/2025',
      fechaRotacionProgramada: '25/03/2025',
    },
  ],
});

// Late evening in Caracas is already the next day in UTC: today must be the farm's day.
describe.each(['America/Caracas', 'Asia/Tokyo'])('lot moves in %s', (zone) => {
  const at = () => {
    process.env.TZ = zone;
    return new Date(2025, 2, 20, 23, 30);
  };

  it('assigns a lot grazing elsewhere with one history entry and one assignment', () => {
    const now = at();
    const before = frozen(twoPastures());
    const after = assignLote(before, 'B', 'Toros', '2025-04-02', now);
    expect(after.asignaciones).toEqual([
      {
        id: expect.any(String),
        potreroId: 'B',
        lote: 'Toros',
        fechaEntrada: '20/03/2025',
        fechaRotacionProgramada: '02/04/2025',
      },
    ]);
    expect(after.historial).toEqual([
      {
        id: expect.any(String),
        lote: 'Toros',
        potreroOrigenId: 'A',
        potreroDestinoId: 'B',
        fecha: '20/03/2025',
        diasEnPotrero: 10,
      },
    ]);
    expect(getPotreroBadge(after.potreros[0], after.asignaciones, after.historial, now).label).toBe(
      '0d libre',
    );
    expect(getPotreroBadge(after.potreros[1], after.asignaciones, after.historial, now).label).toBe(
      '0d aquí',
    );
  });

  it('assigns a new lot without history', () => {
    const after = assignLote(frozen(twoPastures()), 'B', 'Novillas', undefined, at());
    expect(after.historial).toEqual([]);
    expect(after.asignaciones.map((a) => [a.potreroId, a.lote, a.fechaRotacionProgramada])).toEqual([
      ['A', 'Toros', '25/03/2025'],
      ['B', 'Novillas', undefined],
    ]);
  });

  it('rotates keeping the id and the planned day and restarting the entry day', () => {
    const after = rotateLote(frozen(twoPastures()), 'A', 'C', at());
    expect(after?.asignaciones).toEqual([
      {
        id: 'asg',
        potreroId: 'C',
        lote: 'Toros',
        fechaEntrada: '20/03/2025',
        fechaRotacionProgramada: '25/03/2025',
      },
    ]);
    expect(
      after?.historial.map((h) => [h.potreroOrigenId, h.potreroDestinoId, h.fecha, h.diasEnPotrero]),
    ).toEqual([['A', 'C', '20/03/2025', 10]]);
  });

  it('releases with an entry to nowhere', () => {
    const after = releasePotrero(frozen(twoPastures()), 'A', at());
    expect(after?.asignaciones).toEqual([]);
    expect(after?.historial.map((h) => [h.lote, h.potreroOrigenId, h.potreroDestinoId])).toEqual([
      ['Toros', 'A', ''],
    ]);
  });

  it('creates a marker with the time as its id and today as its day', () => {
    const now = at();
    const form = {
      ...EMPTY_MARKER_FORM,
      titulo: '  Reparar cerca  ',
      tipo: 'trabajo_programado' as const,
      fecha: '2025-04-01',
    };
    const after = createMarker(frozen(twoPastures()), form, { x: 1, y: 2 }, now);
    expect(after.marcadores).toEqual([
      {
        id: `marcador_${now.getTime()}`,
        titulo: 'Reparar cerca',
        icono: '📍',
        tipo: 'trabajo_programado',
        estado: 'pendiente',
        fecha: '01/04/2025',
        position: { x: 1, y: 2 },
        createdAt: '20/03/2025',
      },
    ]);
  });
});

describe('document changes', () => {
  it.each([
    ['rotating a free pasture', (d: PotrerosData) => rotateLote(d, 'B', 'C')],
    ['releasing a free pasture', (d: PotrerosData) => releasePotrero(d, 'C')],
    ['moving a pasture with neither pin nor outline', (d: PotrerosData) => movePotrero(d, 'C', 1, 1)],
    ['changing a marker that is gone', (d: PotrerosData) => setMarkerEstado(d, 'marcador_1', 'completado')],
  ])('%s changes nothing', (_, change) => {
    expect(change(frozen(twoPastures()))).toBeNull();
  });

  it('moves outlines and pins, and places a pin beside an outline', () => {
    const doc = frozen(twoPastures());
    expect(movePotrero(doc, 'A', 1, -1)?.potreros[0].polygon).toEqual([
      { x: 1, y: -1 },
      { x: 5, y: -1 },
      { x: 5, y: 3 },
    ]);
    expect(movePotrero(doc, 'B', 5, 0)?.potreros[1].position).toEqual({ x: 15, y: 10 });
    const placed = placePotrero(doc, 'A', { x: 2, y: 2 })?.potreros[0];
    expect(placed?.position).toEqual({ x: 2, y: 2 });
    expect(placed?.polygon).toHaveLength(3);
  });

  it('deletes a pasture with its assignments and keeps the history', () => {
    const doc = frozen(releasePotrero(twoPastures(), 'A')!);
    const again = assignLote(doc, 'A', 'Mautes');
    const after = deletePotrero(again, 'A');
    expect(after.potreros.map((p) => p.id)).toEqual(['B', 'C']);
    expect(after.asignaciones).toEqual([]);
    expect(after.historial).toHaveLength(1);
  });

  it('creates a pasture with a trimmed name and its outline', () => {
    const outline = [
      { x: 0, y: 0 },
      { x: 1, y: 0 },
      { x: 1, y: 1 },
      { x: 0, y: 1 },
    ];
    const after = createPotrero(emptyPotrerosData(), '  Lejano ', '#6366f1', outline);
    expect(after.potreros).toEqual([
      { id: expect.stringMatching(/^[0-9a-f-]{36}$/), nombre: 'Lejano', color: '#6366f1', polygon: outline },
    ]);
  });

  it('moves, marks and deletes a marker', () => {
    const made = createMarker(
      emptyPotrerosData(),
      { ...EMPTY_MARKER_FORM, titulo: 'Bebedero' },
      { x: 0, y: 0 },
      new Date(5),
    );
    const moved = moveMarker(made, 'marcador_5', 2, 3)!;
    expect(moved.marcadores[0].position).toEqual({ x: 2, y: 3 });
    expect(setMarkerEstado(moved, 'marcador_5', 'en_progreso')?.marcadores[0].estado).toBe('en_progreso');
    expect(deleteMarker(moved, 'marcador_5')?.marcadores).toEqual([]);
    expect(made.marcadores[0]).not.toHaveProperty('descripcion');
  });
});

describe('the latest moves after a pasture is removed', () => {
  it('names a removed pasture with "(eliminado)" and a release as "Salida"', () => {
    let doc = rotateLote(twoPastures(), 'A', 'B')!; // Toros: Norte → Sur
    doc = releasePotrero(doc, 'B')!; // Toros: Sur → Salida
    const lines = (d: PotrerosData) =>
      d.historial.map((h) => {
        const { origen, destino } = rotationPlaces(h, d.potreros);
        return `${origen} → ${destino}`;
      });
    expect(lines(doc)).toEqual(['Norte → Sur', 'Sur → Salida']);
    const withoutSur = deletePotrero(frozen(doc), 'B');
    expect(lines(withoutSur)).toEqual(['Norte → Sur (eliminado)', 'Sur (eliminado) → Salida']);
    expect(lines(deletePotrero(withoutSur, 'A'))).toEqual([
      'Norte (eliminado) → Sur (eliminado)',
      'Sur (eliminado) → Salida',
    ]);
    // A move whose pasture went before names were kept reads as it always did.
    const bare = { ...doc.historial[0], potreroOrigenId: '', potreroDestinoId: '' };
    expect(rotationPlaces(bare, [])).toEqual({ origen: '?', destino: 'Salida' });
  });
});
