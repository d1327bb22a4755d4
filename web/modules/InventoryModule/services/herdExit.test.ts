import { describe, expect, it } from 'vitest';
import { balanceKey, buildBalanceMap, checkExitBalance, type BalanceRow } from './herdExit';

const ledger = (action: string, quantity: number | string, extra: Partial<BalanceRow> = {}): BalanceRow => ({
  action,
  quantity,
  owner: 'El Álamo',
  lote: 'Mautas',
  animal_type: 'Vaca',
  ...extra,
});

describe('the balance of counted exits', () => {
  const balance = buildBalanceMap([ledger('Entrada', 10), ledger('Salida', 3), ledger('Nacimiento', 2)]);
  const exit = { owner: 'El Álamo', loteName: 'Mautas', animalType: 'vacuno', sex: 'hembra' };

  it('adds entries, births and exits of one owner, lot and kind', () => {
    expect(balance.get('El Álamo|Mautas|Vaca')).toBe(9);
  });

  it.each([
    [9, false, null],
    [8.6, false, null],
    [10, true, 'Saldo insuficiente: El Álamo tiene 9 vaca(s) en "Mautas", pero estás bajando 10.'],
    [9.5, true, 'Saldo insuficiente: El Álamo tiene 9 vaca(s) en "Mautas", pero estás bajando 10.'],
  ])('an exit of %d is blocked: %s', (quantity, blocked, message) => {
    const check = checkExitBalance(balance, { ...exit, quantity });
    expect(check).toEqual({ available: 9, blocked, message });
  });

  it('checks a mixed cattle exit against the cows and reads an unknown key as 0', () => {
    expect(checkExitBalance(balance, { ...exit, sex: 'mixto', quantity: 9 }).blocked).toBe(false);
    expect(checkExitBalance(balance, { ...exit, animalType: 'bufalo', quantity: 1 }).message).toBe(
      'Saldo insuficiente: El Álamo tiene 0 búfala(s) en "Mautas", pero estás bajando 1.',
    );
  });

  it('counts rows without owner for "Propias", without lot for "General", and skips other actions', () => {
    const map = buildBalanceMap([
      ledger('Entrada', '4', { owner: null, lote: '  ' }),
      ledger('Ajuste', 50, { owner: null, lote: null }),
      ledger('Traslado (Salida)', 1, { owner: ' ', lote: null }),
      ledger('Entrada', 'x', { owner: null, lote: null }),
    ]);
    expect([...map.entries()]).toEqual([[balanceKey(null, null, 'Vaca'), 3]]);
    expect(balanceKey(null, null, 'Vaca')).toBe('Propias|General|Vaca');
  });
});
