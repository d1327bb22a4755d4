// Reduces one load's inputs to the dashboard record: alerts, indicators, rankings, herd figures.
import { getExpiryStatus } from '@/modules/DocumentsModule';
import { movementSign } from '@/modules/InventoryModule';
import { farmClockDate, localDayOf, parseDate, startOfDay } from '@/platform/bridge';
import type {
  AlertSeverity,
  SituationAlert,
  SituationAlertKey,
  SituationKpi,
  SituationRanking,
  SituationRankingKey,
  SituationRankingRow,
  SituationRoomData,
  SituationRoomOptions,
} from './situationTypes';
import type {
  CebaAnimalInput,
  MilkAnimalInput,
  MovementInput,
  SituationFirstPhase,
  WeaningInput,
} from './situationInputs';
import {
  bucketSeries,
  fixed,
  periodDays,
  periodLabel,
  roundHalfUp,
  sampleSeries,
  shiftDays,
  slopeSeries,
  wholeDaysSince,
} from './situationNumbers';

/** The two reads that follow the first phase; each resolves with its empty value on failure. */
export interface SituationLatePhase {
  weighedIds: (from30: string) => Promise<ReadonlySet<string>>;
  completedWeanings: () => Promise<WeaningInput[]>;
}

// Reference gain of the fattening herd, in kg per day: it scales the indicator and bottom ranking.
const REFERENCE_GDP = 0.8;
const RANKING_SIZE = 7;

const num = (value: unknown) => {
  const n = typeof value === 'number' ? value : Number(value ?? 0);
  return Number.isFinite(n) ? n : 0;
};
const clampPct = (value: number) => Math.min(100, Math.max(0, value));

/** The head count: the owner's signed ledger sum, else the active animals. */
export function ownerHeadCount(
  animals: readonly { status?: string | null }[],
  movements: readonly MovementInput[],
  primaryOwner: string | undefined,
): number {
  const fallback = animals.filter((a) => a.status === 'activo').length;
  const owner = (primaryOwner ?? '').trim().toLowerCase();
  if (!primaryOwner || movements.length === 0 || !owner) return fallback;
  let sum = 0;
  let matched = 0;
  for (const movement of movements) {
    if ((movement.owner ?? '').trim().toLowerCase() !== owner) continue;
    const sign = movementSign(movement.action ?? '');
    if (sign === 0) continue;
    sum += num(movement.quantity) * sign;
    matched++;
  }
  if (matched === 0) {
    console.warn(
      `[SituationRoom] conteo de cabezas: 0 movimientos para el propietario "${primaryOwner}" (${movements.length} movimiento(s) en el ledger). Fallback a animals.activo=${fallback}.`,
    );
    return fallback;
  }
  return Math.max(0, sum);
}

function countDeaths(first: SituationFirstPhase, from30: string, today: string): number {
  const ids = new Set(first.deathIds);
  let unlinked = 0;
  for (const animal of first.cebaAnimals) {
    const exit = animal.exit_date ?? '';
    if (animal.status !== 'muerto' || !exit || exit < from30 || exit > today) continue;
    if (animal.animal_uuid) ids.add(animal.animal_uuid);
    else unlinked++;
  }
  return ids.size + unlinked;
}

const alert = (
  key: SituationAlertKey,
  severity: AlertSeverity,
  count: number,
  meta: string,
  cta: string,
): SituationAlert => ({ key, severity, count, meta, cta });

function ranking(key: SituationRankingKey, rows: Omit<SituationRankingRow, 'rank'>[]): SituationRanking {
  return {
    key,
    totalAvailable: rows.length,
    rows: rows.slice(0, RANKING_SIZE).map((row, i) => ({ rank: i + 1, ...row })),
  };
}

const isActive = (animal: CebaAnimalInput) => animal.status === 'activo';
const hasGdp = (animal: CebaAnimalInput): animal is CebaAnimalInput & { gdp: number } =>
  typeof animal.gdp === 'number' && Number.isFinite(animal.gdp);
const cebaCode = (animal: CebaAnimalInput) => animal.practical_code || animal.tag_number || '';
const cebaName = (animal: CebaAnimalInput) =>
  animal.current_lote ? `${animal.animal_type ?? ''} · ${animal.current_lote}` : (animal.animal_type ?? '');
const cebaAnimalId = (animal: CebaAnimalInput) =>
  animal.animal_uuid ? { animalId: animal.animal_uuid } : {};

function milkName(row: MilkAnimalInput): string {
  if (row.animal_name) return row.animal_name;
  if (row.species) return row.species;
  return '—';
}

/** The dashboard record of one load; `moment` is the load's single instant. */
export async function foldSituationRoom(
  first: SituationFirstPhase,
  late: SituationLatePhase,
  options: SituationRoomOptions,
  moment: Date,
): Promise<SituationRoomData> {
  // Days, windows and ages are reckoned on the farm's clock; the stamp keeps the instant.
  const now = farmClockDate(moment);
  const period = options.kpiPeriod ?? '7d';
  const days = periodDays(period, now);
  const from30 = localDayOf(shiftDays(now, -30));
  const today = localDayOf(now);
  const { population } = first;

  const deaths = countDeaths(first, from30, today);
  const headCount = ownerHeadCount(first.animals, first.movements, options.primaryOwner);
  const activeCeba = first.cebaAnimals.filter(isActive);

  // Alerts.
  const midnight = startOfDay(now).getTime();
  const overdue = first.treatments.filter(
    (t) => !t.validacion && parseDate(t.fecha_proxima ?? '').getTime() < midnight,
  ).length;

  const items = first.reproductionItems;
  const openNoHeat = items.filter(
    (i) =>
      !population.pregnantIds.has(i.mother_animal_id) && num(i.postpartum_days) >= 60 && !i.last_heat_date,
  ).length;

  const noDiagnosis = items.filter((i) => {
    const mother = i.mother_animal_id;
    if (!population.populationIds.has(mother)) return false;
    if (population.pregnantIds.has(mother) || population.vaciaIds.has(mother)) return false;
    const since = i.last_service_date ? wholeDaysSince(i.last_service_date, now) : Infinity;
    return since > 45;
  }).length;

  const lactatingIds = new Set(first.milkAnimals.map((r) => r.animal_id ?? '').filter(Boolean));
  let noWeighing: SituationAlert;
  if (lactatingIds.size === 0) {
    noWeighing = alert('animals_no_weighing', 'ok', 0, '>30 días sin pesaje', 'Sin lactancias activas');
  } else {
    const weighed = await late.weighedIds(from30);
    const count = [...lactatingIds].filter((id) => !weighed.has(id)).length;
    const severity = count > 0.3 * lactatingIds.size ? 'warn' : count > 0 ? 'info' : 'ok';
    noWeighing = alert(
      'animals_no_weighing',
      severity,
      count,
      '>30 días sin pesaje',
      count > 0 ? 'Pesar' : 'Al día',
    );
  }

  // A document's state is the archive's own: due today is urgent, not expired.
  let expired = 0;
  let expiring = 0;
  for (const doc of first.documents) {
    const status = getExpiryStatus({ type: doc.type ?? '', expiry_date: doc.expiry_date }, moment);
    if (status === 'expired') expired++;
    else if (status === 'danger' || status === 'warning') expiring++;
  }
  const docCount = expired + expiring;

  const rate = headCount > 0 ? (deaths / headCount) * 100 : 0;

  const alerts: SituationRoomData['alerts'] = {
    treatments_overdue: alert(
      'treatments_overdue',
      overdue > 0 ? 'danger' : 'ok',
      overdue,
      'Próxima dosis vencida',
      overdue > 0 ? 'Revisar' : 'Sin pendientes',
    ),
    cows_open_no_heat: alert(
      'cows_open_no_heat',
      openNoHeat > 5 ? 'warn' : openNoHeat > 0 ? 'info' : 'ok',
      openNoHeat,
      '>60 días post-parto',
      openNoHeat > 0 ? 'Programar' : 'Al día',
    ),
    pregnancy_no_diagnosis: alert(
      'pregnancy_no_diagnosis',
      noDiagnosis > 0 ? 'warn' : 'ok',
      noDiagnosis,
      '>45 días del servicio',
      noDiagnosis > 0 ? 'Chequear' : 'Al día',
    ),
    animals_no_weighing: noWeighing,
    documents_expiring: alert(
      'documents_expiring',
      expired > 0 ? 'danger' : expiring > 0 ? 'warn' : 'ok',
      docCount,
      expired > 0 ? `${expired} vencido${expired > 1 ? 's' : ''} · ${expiring} por vencer` : '≤30 días',
      docCount > 0 ? 'Renovar' : 'Sin vencimientos',
    ),
    mortality_30d: alert(
      'mortality_30d',
      rate > 2 ? 'danger' : rate > 1 ? 'warn' : 'ok',
      deaths,
      `Tasa ${fixed(rate, 1)}%`,
      deaths > 0 ? 'Ver' : 'Sin muertes',
    ),
  };

  // Milk per day over the period, against the period before it.
  const currentStart = shiftDays(now, -days);
  const previousStart = shiftDays(now, -2 * days);
  let currentSum = 0;
  let previousSum = 0;
  const perDay = new Map<string, number>();
  for (const day of first.milkDays) {
    const at = parseDate(day.date);
    const t = at.getTime();
    const liters = num(day.total_liters);
    if (t >= currentStart.getTime() && t <= now.getTime()) {
      currentSum += liters;
      const key = localDayOf(at);
      perDay.set(key, (perDay.get(key) ?? 0) + liters);
    } else if (t >= previousStart.getTime() && t < currentStart.getTime()) {
      previousSum += liters;
    }
  }
  const current = currentSum / days;
  const previous = previousSum / days;
  // Trimmed to 12 significant digits so that a change of exactly 0.5 % is not read as 0.5000001.
  const change = previous > 0 ? Number((((current - previous) / previous) * 100).toPrecision(12)) : 0;
  const series = bucketSeries(perDay, currentStart, now);
  const herd7d = first.milkAnimals.reduce((sum, row) => sum + num(row.avg_7d), 0);
  const milkNum = current > 0 ? current : herd7d;
  const milkRef = Math.max(...series, herd7d, 1);

  const gains = activeCeba.map((a) => num(a.gdp));
  const gdpNum = gains.length ? gains.reduce((s, g) => s + g, 0) / gains.length : 0;

  const rateNum = population.pregnancyRate;

  const kpis: SituationRoomData['kpis'] = {
    milk_per_day: {
      key: 'milk_per_day',
      num: milkNum,
      unit: 'Lts/día',
      formatted: new Intl.NumberFormat(undefined, { maximumFractionDigits: 0 }).format(milkNum),
      delta: roundHalfUp(change, 1),
      dir: change > 0.5 ? 'up' : change < -0.5 ? 'down' : 'flat',
      pct: Math.min(100, roundHalfUp((milkNum / milkRef) * 100)),
      sparkline: series.some((v) => v > 0) ? series : slopeSeries(milkNum),
      subtitle: `${first.milkAnimals.length} vacas · producción prom ${periodLabel(period)}`,
    },
    gdp_ceba: {
      key: 'gdp_ceba',
      num: gdpNum,
      unit: 'Kg/día',
      formatted: fixed(gdpNum, 2),
      delta: 0,
      dir: 'flat',
      pct: clampPct(roundHalfUp((gdpNum / REFERENCE_GDP) * 100)),
      sparkline: sampleSeries([...gains].sort((a, b) => a - b)),
      subtitle: `${activeCeba.length} animales en ceba`,
    },
    pregnancy_rate: {
      key: 'pregnancy_rate',
      num: rateNum,
      unit: '%',
      formatted: fixed(rateNum, 0),
      delta: 0,
      dir: 'flat',
      pct: Math.min(100, roundHalfUp(rateNum)),
      sparkline: slopeSeries(rateNum),
      subtitle: `meta 70% · ${population.pregnantCount}/${population.diagnosedCount} palpadas`,
    },
  } satisfies Record<string, SituationKpi>;

  // Rankings.
  const producers = first.milkAnimals
    .filter((r) => num(r.avg_7d) > 0)
    .sort((a, b) => num(b.avg_7d) - num(a.avg_7d));
  const topMilk = producers.map((r) => ({
    code: r.animal_code ?? '',
    name: milkName(r),
    val: fixed(num(r.avg_7d), 1),
    unit: 'L',
    pct: roundHalfUp((num(r.avg_7d) / num(producers[0].avg_7d)) * 100),
    ...(r.animal_id ? { animalId: r.animal_id } : {}),
  }));

  const growing = activeCeba.filter(hasGdp).filter((a) => a.gdp > 0);
  growing.sort((a, b) => b.gdp - a.gdp);
  const topGdp = growing.map((a) => ({
    code: cebaCode(a),
    name: cebaName(a),
    val: fixed(a.gdp, 2),
    unit: 'kg/d',
    pct: roundHalfUp((a.gdp / growing[0].gdp) * 100),
    ...cebaAnimalId(a),
  }));

  const weighed = activeCeba.filter(hasGdp).filter((a) => Boolean(a.last_weighing_date));
  weighed.sort((a, b) => a.gdp - b.gdp);
  const bottomGdp = weighed.map((a) => ({
    code: cebaCode(a),
    name: cebaName(a),
    val: fixed(a.gdp, 2),
    unit: 'kg/d',
    pct: clampPct(roundHalfUp((a.gdp / REFERENCE_GDP) * 100)),
    down: true,
    ...cebaAnimalId(a),
  }));

  const milkByAnimal = new Map<string, number>();
  for (const row of first.milkAnimals) {
    if (row.animal_id && !milkByAnimal.has(row.animal_id)) milkByAnimal.set(row.animal_id, num(row.avg_7d));
  }
  const herdAvg = first.milkAnimals.length ? herd7d / first.milkAnimals.length : 0;
  const cull = items
    .filter((i) => num(i.open_days) > 150 && !population.pregnantIds.has(i.mother_animal_id))
    .sort((a, b) => num(b.open_days) - num(a.open_days));
  const cullFirst = Math.max(1, cull.length ? num(cull[0].open_days) : 1);
  const cullRows = cull.map((i) => {
    const cowAvg = milkByAnimal.get(i.mother_animal_id) ?? 0;
    const low = herdAvg > 0 && cowAvg < herdAvg ? ' · bajo avg leche' : '';
    return {
      code: i.mother_code,
      name: `IEP ${num(i.open_days)}d${low}`,
      val: cowAvg === 0 ? '—' : fixed(cowAvg, 1),
      unit: 'L',
      pct: roundHalfUp((num(i.open_days) / cullFirst) * 100),
      down: true,
      animalId: i.mother_animal_id,
    };
  });

  const cebaDays = new Map<string, { count: number; total: number }>();
  for (const animal of activeCeba) {
    if (!animal.current_lote) continue;
    const group = cebaDays.get(animal.current_lote) ?? { count: 0, total: 0 };
    group.count++;
    group.total += num(animal.days_in_ceba);
    cebaDays.set(animal.current_lote, group);
  }
  const lotes = [...cebaDays].map(([lote, g]) => ({ lote, count: g.count, mean: g.total / g.count }));
  lotes.sort((a, b) => b.mean - a.mean);
  const loteFirst = Math.max(1, lotes.length ? lotes[0].mean : 1);
  const loteRows = lotes.map((g) => ({
    code: g.lote,
    name: `${g.count} animales`,
    val: String(roundHalfUp(g.mean)),
    unit: 'd prom',
    pct: roundHalfUp((g.mean / loteFirst) * 100),
  }));

  const mothers = new Map<string, { label: string; count: number }>();
  for (const weaning of await late.completedWeanings()) {
    const id = weaning.mother_animal_id;
    if (!id) continue;
    const group = mothers.get(id) ?? { label: weaning.mother_label ?? '', count: 0 };
    group.count++;
    mothers.set(id, group);
  }
  const motherList = [...mothers].map(([id, g]) => ({ id, ...g }));
  motherList.sort((a, b) => b.count - a.count);
  const motherRows = motherList.map((m) => ({
    code: m.label.split(' ')[0] || m.id.slice(0, 8),
    name: `${m.count} crías destetadas`,
    val: String(m.count),
    unit: 'destetes',
    pct: roundHalfUp((m.count / motherList[0].count) * 100),
    animalId: m.id,
  }));

  return {
    alerts,
    kpis,
    rankings: {
      top_milk_producers: ranking('top_milk_producers', topMilk),
      top_gdp_ceba: ranking('top_gdp_ceba', topGdp),
      bottom_gdp_ceba: ranking('bottom_gdp_ceba', bottomGdp),
      cull_candidates: ranking('cull_candidates', cullRows),
      best_mothers: ranking('best_mothers', motherRows),
      ceba_days_by_lote: ranking('ceba_days_by_lote', loteRows),
    },
    context: {
      totalAnimals: first.animals.length,
      activeAnimals: headCount,
      totalLactating: first.milkAnimals.length,
      totalInCeba: activeCeba.length,
      lastUpdated: moment.toISOString(),
    },
  };
}
