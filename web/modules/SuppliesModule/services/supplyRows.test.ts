import { describe, expect, it } from 'vitest';
import { buildMovementRow, buildShelfRow, buildSupplyRow } from './supplyRows';

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

describe('buildSupplyRow', () => {
  it('fills the defaults of an item given only its name, with a new lower-case id', () => {
    const row = buildSupplyRow({ name: 'Ivermectina' }, 'u', 'h');
    expect(row.id).toMatch(UUID);
    expect(row).toMatchObject({
      user_id: 'u',
      hacienda_id: 'h',
      shelf_id: null,
      category: 'Other',
      quantity: 0,
      unit: 'Unidad',
      min_stock: 0,
      icon_type: 'tool_icon',
      description: null,
      expiry_date: null,
    });
  });

  it('leaves the farm out without an active farm and keeps a given id', () => {
    const row = buildSupplyRow({ id: 'legacy-7', name: 'Sal' }, 'u', null);
    expect(row.id).toBe('legacy-7');
    expect(row).not.toHaveProperty('hacienda_id');
  });

  it.each([
    ['7/1/2025', '2025-01-07'],
    ['07/01/2025', '2025-01-07'],
    ['2025-01-07', '2025-01-07'],
    ['2025-1-7', '2025-01-07'],
    ['31/02/2025', null],
    ['pronto', null],
    ['', null],
    [20250107, null],
  ])('writes the expiry %j as %j', (given, stored) => {
    expect(buildSupplyRow({ name: 'x', expiry_date: given }, 'u', 'h').expiry_date).toBe(stored);
  });

  it.each([
    ['12', 12],
    ['3,5', 3.5],
    [4, 4],
    ['abc', 0],
    [null, 0],
    [Number.NaN, 0],
    [Infinity, 0],
    [true, 0],
    [{}, 0],
  ])('never stores a quantity that is not a number: %j → %j', (given, stored) => {
    const row = buildSupplyRow({ name: 'x', quantity: given, min_stock: given }, 'u', 'h');
    expect(row.quantity).toBe(stored);
    expect(row.min_stock).toBe(stored);
  });

  it('turns texts of other types into text and a blank shelf into null', () => {
    const row = buildSupplyRow({ name: 42, shelf_id: '', unit: 7, category: null }, 'u', 'h');
    expect(row).toMatchObject({ name: '42', shelf_id: null, unit: '7', category: 'Other' });
  });
});

describe('buildShelfRow', () => {
  it.each([
    ['blue', '#22c55e'],
    [undefined, '#22c55e'],
    ['#C0392B', '#C0392B'],
  ])('stores the colour %j as %j', (color, stored) => {
    expect(buildShelfRow({ label: 'Farmacia', color }, 'u', 'h').color).toBe(stored);
  });

  it('stamps the update time and keeps a blank description as null', () => {
    const row = buildShelfRow({ label: 'Farmacia', icon: 'medicine_icon', description: '' }, 'u', 'h');
    expect(row).toMatchObject({ label: 'Farmacia', icon: 'medicine_icon', description: null });
    expect(Date.parse(row.updated_at as string)).not.toBeNaN();
  });
});

describe('buildMovementRow', () => {
  const animal = '3F2504E0-4F89-11D3-9A0C-0305E82C3301';

  it.each([
    ['5/3/2024', '2024-03-05T00:00:00.000Z'],
    ['2024-03-05T10:20:00.000Z', '2024-03-05T10:20:00.000Z'],
    ['ayer', 'ayer'],
    [Date.UTC(2024, 2, 5, 12), '2024-03-05T12:00:00.000Z'],
  ])('writes the date %j as %j', (date, stored) => {
    expect(buildMovementRow({ supply_id: 's', type: 'IN', date }, 'u', 'h').date).toBe(stored);
  });

  it('stamps the current time when the date is missing and "Migración" when the reason is', () => {
    const before = Date.now();
    const row = buildMovementRow({ supply_id: 's', type: 'OUT', quantity: '2' }, 'u', 'h');
    expect(Date.parse(row.date as string)).toBeGreaterThanOrEqual(before - 1);
    expect(row).toMatchObject({ reason: 'Migración', quantity: 2, type: 'OUT' });
  });

  it.each([
    [{ related_animal_uuid: animal }, animal],
    [{ related_animal_id: animal }, animal],
    [{ related_animal_id: 'VACA-12' }, null],
    [{ related_animal_uuid: 'VACA-12' }, null],
    [{ related_animal_uuid: null, related_animal_id: animal }, animal],
    [{}, null],
  ])('links the animal of %j as %j', (source, stored) => {
    expect(buildMovementRow({ supply_id: 's', ...source }, 'u', 'h').related_animal_uuid).toBe(stored);
  });
});
