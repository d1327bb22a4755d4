// @vitest-environment jsdom
// One farm day: the page's own services and the database's functions, through the gateway, agree
// on "today" in the farm's zone when that is not the UTC date: an evening west of UTC, a morning
// east of it, and the evening New York's clocks went forward. The database reckons from a fixed
// instant (public.farm_day_clock) and the page from the same instant on a fake clock; the
// gateway's clock and the sessions keep real time. The device runs in another zone throughout,
// so only the farm's zone can give the right day.
import { resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { cloudBinary, must, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('../../web/core/supabase', () => ({
  get supabase() {
    return active.client;
  },
}));

import { addDays, farmToday, setFarmTimeZone } from '../../web/platform/bridge/dates';
import { setHaciendasLoadState, writeActiveHaciendaId } from '../../web/core/serviceContext';
import { clearAnimalCache } from '../../web/core/animals/animalService';
import { createHaciendaRow } from '../../web/core/hacienda/haciendaRemote';
import { emptyBulkAnimalRow } from '../../web/modules/InventoryModule/services/herdEntry';
import { registerTracedEntry } from '../../web/modules/InventoryModule/services/tracedEntry';
import { exitAnimals } from '../../web/modules/InventoryModule/services/herdExit';
import {
  createLactation,
  getMilkAnimalDashboard,
  getMilkHerdSummary,
  loadAnimalWeighings,
  loadControlRows,
  loadMilkDailyTotals,
  saveWeighing,
} from '../../web/modules/MilkWeighingModule/services/milkWeighingService';
import {
  daysSinceCalving,
  localDaysBefore,
} from '../../web/modules/MilkWeighingModule/services/milkScreenModel';
import { productionRange, rangeRows } from '../../web/modules/MilkWeighingModule/reports/animalProduction';
import { registerGenealogyBirth } from '../../web/modules/GenealogyModule/services/genealogyService';
import { birthDateProblem } from '../../web/modules/GenealogyModule/births/birthForm';
import { newBulkBirthRow, validateBulkBirthRow } from '../../web/modules/GenealogyModule/births/bulkBirths';
import { checkOverdueExpenses, saveExpense } from '../../web/modules/SalesModule/expenses/expensesService';
import { getDaysUntilExpiry } from '../../web/modules/DocumentsModule/services/documentExpiry';
import { spineDaysText } from '../../web/modules/DocumentsModule/services/documentCatalog';
import { loadWeaningBoard } from '../../web/modules/WeaningModule/services/weaningService';

const fixtures = resolve(__dirname, 'farm-day-fixtures');
// The device's own zone while the farm works in another.
const DEVICE_ZONE = 'Europe/Madrid';
const originalTz = process.env.TZ;

const scenarios = [
  {
    name: 'Caracas at 21:30',
    zone: 'America/Caracas',
    at: '2026-12-17T01:30:00Z',
    today: '2026-12-16',
  },
  {
    name: 'Tokyo at 08:30',
    zone: 'Asia/Tokyo',
    at: '2026-12-16T23:30:00Z',
    today: '2026-12-17',
  },
  {
    name: 'New York at 23:30 on the day of the March change',
    zone: 'America/New_York',
    at: '2026-03-09T03:30:00Z',
    today: '2026-03-08',
  },
];

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
let serial = 0;

const useFarm = (farm: string) => {
  active.client = ana.client;
  writeActiveHaciendaId(ana.userId, farm);
  clearAnimalCache();
};

/** Enters animals as "Registrar animales" does; their ids. */
async function enterAnimals(
  farm: string,
  sex: 'hembra' | 'macho',
  count = 1,
  ageYears = '',
): Promise<string[]> {
  const rows = Array.from({ length: count }, () => ({
    ...emptyBulkAnimalRow(),
    code: `FD-${++serial}`,
    sex,
    age_years: ageYears,
  }));
  return registerTracedEntry(
    {
      rows,
      procedencia: 'compra',
      loteText: '',
      ownerText: '',
      supplierText: '',
    },
    { haciendaId: farm, lotes: [], refreshLotes: async () => {} },
  );
}

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud(['--extra-migrations', fixtures]);
  if (!cloud) return;
  ana = await newFarmUser(cloud, 'ana');
  beto = await newFarmUser(cloud, 'beto');
  setHaciendasLoadState('populated');
}, 120_000);
afterAll(async () => {
  process.env.TZ = originalTz;
  setFarmTimeZone(null);
  await cloud?.stop();
});

(cloudBinary() ? describe : describe.skip).each(scenarios)('one farm day: $name', ({ zone, at, today }) => {
  let farm = '';
  const utcDay = at.slice(0, 10);

  beforeAll(async () => {
    active.client = ana.client;
    // The farm is made on a device in the farm's zone, which it takes as its own.
    process.env.TZ = zone;
    const row = await createHaciendaRow(`Finca ${zone}`);
    expect(row.time_zone).toBe(zone);
    farm = row.id;
    // From here on the device is elsewhere; the page reckons in the farm's zone, as the farm
    // context sets it, and the database from the same instant.
    process.env.TZ = DEVICE_ZONE;
    setFarmTimeZone(row.time_zone);
    await must(ana.client.rpc('conf_set_farm_now', { p_at: at }));
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(at));
    useFarm(farm);
  });
  afterAll(async () => {
    vi.useRealTimers();
    setFarmTimeZone(null);
    process.env.TZ = originalTz;
    await must(ana.client.rpc('conf_set_farm_now', { p_at: null }));
  });

  it("is the farm's date, neither the UTC nor the device's", async () => {
    expect(farmToday()).toBe(today);
    expect(utcDay).not.toBe(today);
    expect(await must(ana.client.rpc('farm_today', { p_hacienda_id: farm }))).toBe(today);
  });

  it('dates an entry and a death of the same evening alike in the ledger and the feed', async () => {
    const [id] = await enterAnimals(farm, 'macho');
    // The exit dialog's date starts at the page's today.
    await exitAnimals([id], 'muerto', farmToday(), { reason: 'Rayo' });
    const movements = await must(
      ana.client.from('inventory_movements').select('action, date').eq('hacienda_id', farm),
    );
    expect(movements).toEqual(
      expect.arrayContaining([
        { action: 'Entrada', date: today },
        { action: 'Muerte', date: today },
      ]),
    );
    const events = await must(
      ana.client.from('animal_events').select('event_type, occurred_at').eq('animal_id', id),
    );
    expect(events.map((e) => [e.event_type, e.occurred_at]).sort()).toEqual([
      ['death', today],
      ['inventory_in', today],
    ]);
    const deaths = await must(ana.client.from('animal_deaths').select('date').eq('animal_id', id));
    expect(deaths).toEqual([{ date: today }]);
  });

  it('counts a weighing made now in every window of the milk screen, with one DEL', async () => {
    // A cow of four years: her calving lies before her entry today.
    const [cow] = await enterAnimals(farm, 'hembra', 1, '4');
    const calving = addDays(today, -44);
    const lactation = await createLactation(cow, calving, 'vacuno');
    await saveWeighing({
      id: '',
      animal_id: cow,
      lactation_id: lactation.id,
      date: farmToday(),
      am_liters: 6,
      pm_liters: 4,
      calf_size: 'mediano',
      calf_present: false,
      milking_type: 'simple',
      notes: null,
    });

    const summary = await getMilkHerdSummary();
    expect([summary.total_today, summary.total_week, summary.total_month]).toEqual([10, 10, 10]);
    const [dashboard] = await getMilkAnimalDashboard();
    expect([dashboard.avg_7d, dashboard.last_liters, dashboard.dim]).toEqual([10, 10, 44]);
    // The 30-day chart, the animal's 60 days, the default history and the export's 30 days.
    const totals = await loadMilkDailyTotals(localDaysBefore(today, 30), today);
    expect(totals).toEqual([{ date: today, total_liters: 10, record_count: 1 }]);
    const sixty = await loadAnimalWeighings(cow, localDaysBefore(today, 60), today);
    expect(sixty.map((w) => w.date)).toEqual([today]);
    const exportRange = productionRange('30d', farmToday(), null, {
      from: '',
      to: '',
    });
    expect(rangeRows(sixty, exportRange, 'V-1', '').map((r) => r.date)).toEqual([today]);
    // The control sheet's DEL (the database's) and the lactations list's (the page's).
    const [control] = await loadControlRows(today);
    expect([control.dim, daysSinceCalving(calving), control.has_record]).toEqual([44, 44, true]);
  });

  it('refuses a birth dated tomorrow on the page and in the database, and takes today', async () => {
    const tomorrow = addDays(today, 1);
    expect(birthDateProblem(tomorrow)).toBe('La fecha de nacimiento no puede ser posterior a hoy.');
    expect(birthDateProblem(today)).toBeNull();
    const bulkRow = {
      ...newBulkBirthRow(),
      mother_ref: 'V-1',
      date: tomorrow,
      sex: 'hembra' as const,
    };
    expect(validateBulkBirthRow(bulkRow, farmToday())).toBe('La fecha es futura');
    const birth = (date: string) =>
      registerGenealogyBirth({
        child_code: `N-${++serial}`,
        date,
        sex: 'hembra',
        animal_type: 'vacuno',
        condition: 'Sano',
        mother_reference: '',
        father_reference: '',
      });
    await expect(birth(tomorrow)).rejects.toThrow('La fecha de nacimiento no puede ser posterior a hoy.');
    await expect(birth(today)).resolves.toMatchObject({
      birth_id: expect.any(String),
    });
  });

  it('reads an overdue expense, a document due today and a weaning due today alike', async () => {
    const expense = (due: string) =>
      saveExpense({
        date: addDays(today, -10),
        category: 'alimentacion',
        description: 'Melaza',
        amount_cop: 1,
        payment_status: 'pendiente',
        due_date: due,
      });
    const yesterday = await expense(addDays(today, -1));
    const dueToday = await expense(today);
    await checkOverdueExpenses();
    const status = async (id: string) =>
      (await must(ana.client.from('expenses').select('payment_status').eq('id', id)))[0].payment_status;
    expect([await status(yesterday.id!), await status(dueToday.id!)]).toEqual(['vencido', 'pendiente']);

    const days = getDaysUntilExpiry({
      type: 'expirable',
      expiry_date: today,
    });
    expect([days, spineDaysText(days!).text]).toEqual([0, 'Vence hoy']);

    // A calf born 210 days ago is due for weaning today: the database's status and the board's count.
    const { birth_id } = await registerGenealogyBirth({
      child_code: `W-${++serial}`,
      date: addDays(today, -210),
      sex: 'macho',
      animal_type: 'vacuno',
      condition: 'Sano',
      mother_reference: '',
      father_reference: '',
    });
    const [event] = await must(
      ana.client.from('weaning_events').select('status, expected_weaning_date').eq('birth_id', birth_id),
    );
    expect(event).toEqual({ status: 'due', expected_weaning_date: today });
    const entry = (await loadWeaningBoard()).find((e) => e.birth_id === birth_id);
    expect([entry?.status, entry?.days_until_due]).toEqual(['due', 0]);
  });
});

describe.skipIf(!cloudBinary())("a farm's zone", () => {
  it("stamps the farm's date on the database's own clock, where it is not the UTC date", async () => {
    active.client = ana.client;
    await must(ana.client.rpc('conf_set_farm_now', { p_at: null }));
    // A zone whose date is not the UTC date at this hour: UTC−11 before 10:00 UTC, UTC+14 after.
    const zone = new Date().getUTCHours() < 10 ? 'Pacific/Pago_Pago' : 'Pacific/Kiritimati';
    const farm = await must(
      ana.client.rpc('create_hacienda_with_check', {
        p_nombre: 'Isla',
        p_time_zone: zone,
      }),
    );
    setFarmTimeZone(zone);
    useFarm(farm);
    const [id] = await enterAnimals(farm, 'macho');
    const [movement] = await must(
      ana.client.from('inventory_movements').select('date').eq('hacienda_id', farm),
    );
    const [event] = await must(ana.client.from('animal_events').select('occurred_at').eq('animal_id', id));
    setFarmTimeZone(null);
    const utcDay = new Date().toISOString().slice(0, 10);
    expect(movement.date).toBe(event.occurred_at);
    expect(movement.date).not.toBe(utcDay);
    expect(Math.abs(new Date(movement.date).getTime() - new Date(utcDay).getTime())).toBe(86_400_000);
  });

  it('refuses a name the database does not know, and a missing zone, with a clear message', async () => {
    const refused = {
      code: '22023',
      message: expect.stringContaining('no es válida'),
    };
    await expect(
      ana.client.rpc('create_hacienda_with_check', {
        p_nombre: 'Marte',
        p_time_zone: 'Marte/Olimpo',
      }),
    ).resolves.toMatchObject({ error: refused });
    const farm = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'Sin zona' }));
    const update = (time_zone: string | null) =>
      ana.client.from('haciendas').update({ time_zone }).eq('id', farm).select('time_zone');
    await expect(update('UTC+3')).resolves.toMatchObject({ error: refused });
    await expect(update(null)).resolves.toMatchObject({
      error: {
        code: '23502',
        message: 'La hacienda necesita una zona horaria, como America/Caracas.',
      },
    });
    // Made without a zone, the farm has the installation's, shown on its row.
    const installation = await must(ana.client.rpc('installation_time_zone'));
    const [row] = await must(ana.client.from('haciendas').select('time_zone').eq('id', farm));
    expect(row.time_zone).toBe(installation);
    await expect(must(update('America/Caracas'))).resolves.toEqual([{ time_zone: 'America/Caracas' }]);
  });

  it("refuses another account's farm", async () => {
    const farm = await must(
      ana.client.rpc('create_hacienda_with_check', {
        p_nombre: 'Ajena',
        p_time_zone: 'America/Caracas',
      }),
    );
    for (const call of ['farm_today', 'farm_time_zone'] as const) {
      const { data, error } = await beto.client.rpc(call, {
        p_hacienda_id: farm,
      });
      if (call === 'farm_today') expect(error).toMatchObject({ code: '42501' });
      else expect([data, error]).toEqual([null, null]);
    }
  });
});
