import { describe, expect, it } from 'vitest';
import { DEFAULT_SITUATION_ROOM_CONFIG, normalizeSituationRoomConfig } from './situationRoomConfig';

const D = DEFAULT_SITUATION_ROOM_CONFIG;

describe('normalizeSituationRoomConfig', () => {
  it.each([
    { stored: undefined, expected: D },
    { stored: null, expected: D },
    { stored: 'lecheria', expected: D },
    { stored: 42, expected: D },
    { stored: [], expected: D },
    {
      stored: { default_op_mode: 'engorde', layers: { kpis: false }, rankings: { best_mothers: false } },
      expected: {
        ...D,
        layers: { alerts: true, kpis: false, rankings: true },
        rankings: { ...D.rankings, best_mothers: false },
      },
    },
    {
      stored: { default_op_mode: 'ceba', layers: { alerts: false } },
      expected: { ...D, default_op_mode: 'ceba', layers: { alerts: false, kpis: true, rankings: true } },
    },
    {
      stored: { kpis: { gdp_ceba: 'no', milk_per_day: false, extra: true } },
      expected: { ...D, kpis: { milk_per_day: false, gdp_ceba: true, pregnancy_rate: true } },
    },
    {
      stored: { alerts: { mortality_30d: null, extra: 'x' }, layers: { rankings: null } },
      expected: { ...D, alerts: { ...D.alerts, mortality_30d: null, extra: 'x' } },
    },
  ])('repairs $stored', ({ stored, expected }) => {
    const result = normalizeSituationRoomConfig(stored);
    expect(result).toEqual(expected);
    expect(Object.keys(result)).toEqual(['default_op_mode', 'layers', 'alerts', 'kpis', 'rankings']);
  });

  it('never hands out the shared defaults to be changed', () => {
    const first = normalizeSituationRoomConfig(null);
    first.alerts.mortality_30d = false;
    expect(normalizeSituationRoomConfig(null).alerts.mortality_30d).toBe(true);
  });
});
