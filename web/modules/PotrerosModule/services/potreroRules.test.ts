import { afterAll, describe, expect, it } from 'vitest';
import {
  daysBetween,
  getLoteColor,
  getPotreroBadge,
  getPotreroStatus,
  isRotationDueSoon,
  isRotationOverdue,
  summarizePotreros,
} from './potreroRules';
import { LOTE_OPTIONS, type Potrero, type PotreroAssignment, type PotreroRotation } from './potreroTypes';

const originalTz = process.env.TZ;
afterAll(() => {
  process.env.TZ = originalTz;
});

const pad = (n: number) => String(n).padStart(2, '0');
/** dd/mm/yyyy of the local day `offset` days from `now`. */
const dayFrom = (now: Date, offset: number) => {
  const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset);
  return `${pad(d.getDate())}/${pad(d.getMonth() + 1)}/${d.getFullYear()}`;
};

const potrero: Potrero = { id: 'p1', nombre: 'Norte', color: '#22c55e' };
const assigned = (fechaEntrada: string, fechaRotacionProgramada?: string): PotreroAssignment[] => [
  { id: 'a1', potreroId: 'p1', lote: 'Novillas', fechaEntrada, fechaRotacionProgramada },
];
const left = (fecha: string): PotreroRotation => ({
  id: crypto.randomUUID(),
  lote: 'Toros',
  potreroOrigenId: 'p1',
  potreroDestinoId: '',
  fecha,
  diasEnPotrero: 3,
});

describe('lot colours', () => {
  it.each(LOTE_OPTIONS.map((lote, i) => [lote, [257, 205, 62, 336, 26, 23, 257, 355][i]] as const))(
    '%s has hue %i',
    (lote, hue) => {
      expect(getLoteColor(lote)).toBe(`hsl(${hue}, 60%, 55%)`);
    },
  );

  it('gives an empty name slate grey', () => {
    expect(getLoteColor('')).toBe('#64748b');
  });
});

// Caracas is behind UTC and Tokyo ahead of it; late in the evening the UTC day differs from the
// farm's, which a rule that counted UTC days would get wrong.
describe.each(['America/Caracas', 'Asia/Tokyo'])('the rules in %s', (zone) => {
  const at = () => {
    process.env.TZ = zone;
    return new Date(2025, 2, 20, 23, 30);
  };

  it('counts 30 days between the first and the last of March, both ways', () => {
    at();
    expect(daysBetween('01/03/2025', '31/03/2025')).toBe(30);
    expect(daysBetween('31/03/2025', '01/03/2025')).toBe(30);
    expect(daysBetween('20/03/2025', '20/03/2025')).toBe(0);
  });

  it.each([
    ['an assignment entered 15 days ago', 15, '15d aquí', '#fcd34d'],
    ['an assignment entered 31 days ago', 31, '31d aquí', '#fca5a5'],
    ['an assignment entered 14 days ago', 14, '14d aquí', '#86efac'],
  ])('badges %s', (_, daysAgo, label, color) => {
    const now = at();
    expect(getPotreroBadge(potrero, assigned(dayFrom(now, -daysAgo)), [], now)).toMatchObject({
      days: daysAgo,
      label,
      color,
    });
  });

  it.each([
    ['left 6 days ago', [-9, -6], { days: 6, label: '6d libre', color: '#cbd5e1' }],
    ['left 7 days ago', [-7], { days: 7, label: '7d libre', color: '#86efac' }],
    ['never used', [], { label: 'Libre', color: '#86efac' }],
  ])('badges a free pasture %s', (_, leftDays, badge) => {
    const now = at();
    const history = leftDays.map((d) => left(dayFrom(now, d)));
    expect(getPotreroBadge(potrero, [], history, now)).toEqual({ ...badge, bg: expect.any(String) });
  });

  it.each([
    ['tomorrow', 1, 'alerta', '#eab308'],
    ['today', 0, 'alerta', '#eab308'],
    ['yesterday', -1, 'vencido', '#ef4444'],
    ['in four days', 4, 'ocupado', '#3b82f6'],
  ])('a rotation planned %s is %s', (_, offset, status, color) => {
    const now = at();
    const day = dayFrom(now, offset);
    expect(getPotreroStatus(potrero, assigned(dayFrom(now, -2), day), now)).toEqual({ status, color });
    expect(isRotationOverdue(day, now)).toBe(offset < 0);
    expect(isRotationDueSoon(day, now)).toBe(offset >= 0 && offset <= 3);
  });

  it('is ocupado without a planned day and libre without an assignment', () => {
    const now = at();
    expect(getPotreroStatus(potrero, assigned(dayFrom(now, 0)), now).status).toBe('ocupado');
    expect(getPotreroStatus(potrero, [], now).status).toBe('libre');
  });

  it('summarises the pastures and picks the most urgent rotation', () => {
    const now = at();
    const pastures = [
      potrero,
      { ...potrero, id: 'p2', nombre: 'Sur' },
      { ...potrero, id: 'p3', nombre: 'Este' },
    ];
    const assignments: PotreroAssignment[] = [
      { id: 'a', potreroId: 'p1', lote: 'Toros', fechaEntrada: '', fechaRotacionProgramada: dayFrom(now, 2) },
      {
        id: 'b',
        potreroId: 'p2',
        lote: 'Mautes',
        fechaEntrada: '',
        fechaRotacionProgramada: dayFrom(now, -1),
      },
      {
        id: 'c',
        potreroId: 'gone',
        lote: 'Becerros',
        fechaEntrada: '',
        fechaRotacionProgramada: dayFrom(now, -9),
      },
    ];
    expect(summarizePotreros(pastures, assignments, now)).toEqual({
      total: 3,
      ocupados: 2,
      libres: 1,
      nextRotation: { lote: 'Mautes', potreroNombre: 'Sur', daysUntil: -1 },
    });
    expect(summarizePotreros([], [], now)).toEqual({
      total: 0,
      ocupados: 0,
      libres: 0,
      nextRotation: undefined,
    });
  });
});
