// The herd's reproduction figures: a fold over the dashboard's cycles, and the database's answer.
import { supabase } from '@/core/supabase';
import { getServiceContext } from '@/core/serviceContext';
import {
  isClosedCycle,
  REPRODUCTION_CYCLE_STATUSES,
  type ReproductionDashboardItem,
} from './reproductionTypes';

export interface MonthlyCalvings {
  ym: string;
  count: number;
}

export interface SirePerformance {
  sire_animal_id: string;
  sire_code: string;
  sire_name: string | null;
  services: number;
  pregnancies: number;
  pregnancy_rate: number;
}

export interface ReproductionKpis {
  totalCycles: number;
  activeCycles: number;
  pregnantCount: number;
  pregnancyRate: number;
  openCount: number;
  openRate: number;
  servicedCount: number;
  avgOpenDays: number;
  avgOpenDaysPregnant: number;
  statusDistribution: Record<string, number>;
  repeaters?: ReproductionDashboardItem[];
  prolongedOpenCycles?: ReproductionDashboardItem[];
  overdueCycles?: ReproductionDashboardItem[];
  longOpenDays?: ReproductionDashboardItem[];
  repeatersCount?: number;
  prolongedOpenCount?: number;
  longOpenDaysCount?: number;
  generatedAt?: string;
  avgCalvingIntervalDays?: number;
  calvingIntervalSample?: number;
  avgServicesPerConception?: number;
  conceivedCyclesSample?: number;
  lossCount?: number;
  confirmedPregnanciesCount?: number;
  lossRate?: number;
  firstCalvingAgeMonths?: number;
  firstCalvingSample?: number;
  calvedLast12mCount?: number;
  activeDamsCount?: number;
  calvedLast12mRate?: number;
  monthlyCalvingDistribution?: MonthlyCalvings[];
  topSires?: SirePerformance[];
}

export { isClosedCycle };

const mean = (values: number[]) => (values.length ? values.reduce((a, b) => a + b, 0) / values.length : 0);

export function computeCycleKpis(items: readonly ReproductionDashboardItem[]): ReproductionKpis {
  const active = items.filter((item) => !isClosedCycle(item));
  const inStatus = (...statuses: string[]) => active.filter((item) => statuses.includes(item.cycle_status));
  const pregnant = inStatus('prenada');
  const open = inStatus('abierta');
  const positiveOpenDays = (list: ReproductionDashboardItem[]) =>
    list.map((item) => Number(item.open_days) || 0).filter((days) => days > 0);

  const statusDistribution: Record<string, number> = Object.fromEntries(
    REPRODUCTION_CYCLE_STATUSES.map((status) => [status, 0]),
  );
  for (const item of items) {
    const key = item.closed_at ? 'cerrada' : item.cycle_status;
    statusDistribution[key] = (statusDistribution[key] ?? 0) + 1;
  }

  const rate = (count: number) => (active.length ? (count / active.length) * 100 : 0);
  return {
    totalCycles: items.length,
    activeCycles: active.length,
    pregnantCount: pregnant.length,
    pregnancyRate: rate(pregnant.length),
    openCount: open.length,
    openRate: rate(open.length),
    servicedCount: inStatus('servida', 'chequeo_pendiente', 'prenada').length,
    avgOpenDays: mean(positiveOpenDays(active)),
    avgOpenDaysPregnant: mean(positiveOpenDays(pregnant)),
    statusDistribution,
    repeaters: active.filter(
      (item) => item.total_services >= 3 && ['abierta', 'chequeo_pendiente'].includes(item.cycle_status),
    ),
    prolongedOpenCycles: open.filter((item) => item.open_days > 120),
    overdueCycles: active.filter((item) => item.is_due),
    longOpenDays: active.filter((item) => item.cycle_status !== 'prenada' && item.open_days > 150),
  };
}

const finite = (value: unknown) => {
  const number = Number(value);
  return value !== null && value !== undefined && Number.isFinite(number) ? number : 0;
};

const OPTIONAL_NUMBERS: [keyof ReproductionKpis, string][] = [
  ['avgCalvingIntervalDays', 'avg_calving_interval_days'],
  ['calvingIntervalSample', 'calving_interval_sample'],
  ['avgServicesPerConception', 'avg_services_per_conception'],
  ['conceivedCyclesSample', 'conceived_cycles_sample'],
  ['lossCount', 'loss_count'],
  ['confirmedPregnanciesCount', 'confirmed_pregnancies_count'],
  ['lossRate', 'loss_rate'],
  ['firstCalvingAgeMonths', 'first_calving_age_months'],
  ['firstCalvingSample', 'first_calving_sample'],
  ['calvedLast12mCount', 'calved_last_12m_count'],
  ['activeDamsCount', 'active_dams_count'],
  ['calvedLast12mRate', 'calved_last_12m_rate'],
];

/** Reads the database's answer; every number finite, optional figures only when sent. */
export function toReproductionKpis(answer: Record<string, unknown>): ReproductionKpis {
  const kpis: ReproductionKpis = {
    totalCycles: finite(answer.total_cycles),
    activeCycles: finite(answer.active_cycles),
    pregnantCount: finite(answer.pregnant_count),
    pregnancyRate: finite(answer.pregnancy_rate),
    openCount: finite(answer.open_count),
    openRate: finite(answer.open_rate),
    servicedCount: finite(answer.serviced_count),
    avgOpenDays: finite(answer.avg_open_days),
    avgOpenDaysPregnant: finite(answer.avg_open_days_pregnant),
    statusDistribution: (answer.status_distribution as Record<string, number> | undefined) ?? {},
    repeatersCount: finite(answer.repeaters_count),
    prolongedOpenCount: finite(answer.prolonged_open_count),
    longOpenDaysCount: finite(answer.long_open_days_count),
    generatedAt: typeof answer.generated_at === 'string' ? answer.generated_at : new Date().toISOString(),
  };
  const optional = kpis as unknown as Record<string, unknown>;
  for (const [field, key] of OPTIONAL_NUMBERS) {
    if (key in answer) optional[field] = finite(answer[key]);
  }
  if (Array.isArray(answer.monthly_calving_distribution)) {
    kpis.monthlyCalvingDistribution = answer.monthly_calving_distribution as MonthlyCalvings[];
  }
  if (Array.isArray(answer.top_sires)) kpis.topSires = answer.top_sires as SirePerformance[];
  return kpis;
}

/** The database's figures for the active farm; null when the function is not installed. */
export async function loadReproductionKpis(period?: {
  from?: string;
  to?: string;
}): Promise<ReproductionKpis | null> {
  const { haciendaId } = await getServiceContext();
  const { data, error } = await supabase.rpc('reproduction_get_kpis', {
    p_hacienda_id: haciendaId,
    p_from: period?.from ?? null,
    p_to: period?.to ?? null,
  });
  if (error) {
    const { code, message } = error as { code?: string; message?: string };
    if (code === 'PGRST202' || code === '42883') return null;
    if (/reproduction_get_kpis[\s\S]*does not exist/.test((message ?? '').toLowerCase())) return null;
    throw new Error(message && message.trim() ? message : 'No se pudieron cargar los KPIs reproductivos');
  }
  return toReproductionKpis((data as Record<string, unknown> | null) ?? {});
}

export const SPECIES_REPRODUCTION_TARGETS = {
  vacuno: { iciTarget: 410, firstCalvingMonthsTarget: 30 },
  bufalo: { iciTarget: 450, firstCalvingMonthsTarget: 36 },
} as const;

/** Buffalo targets only when buffalo cycles strictly outnumber cattle ones. */
export function targetSpecies(
  items: readonly Pick<ReproductionDashboardItem, 'species'>[],
): 'vacuno' | 'bufalo' {
  const buffalo = items.filter((item) => item.species === 'bufalo').length;
  const cattle = items.filter((item) => item.species === 'vacuno').length;
  return buffalo > cattle ? 'bufalo' : 'vacuno';
}

/** Height of a month's bar, as a percentage of the largest month, never below 4. */
export function calvingBarHeight(count: number, months: readonly MonthlyCalvings[]): number {
  const largest = Math.max(1, ...months.map((month) => month.count));
  return Math.max(4, (count / largest) * 100);
}
