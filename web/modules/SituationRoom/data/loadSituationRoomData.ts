// One dashboard load: every input at once, then the fold. An input the user may not read counts as
// empty; any other failure fails the load, so a lost connection never reads as an empty farm.
import { farmClockDate, localDayOf } from '@/platform/bridge';
import { foldSituationRoom } from './situationFold';
import { periodDays, shiftDays } from './situationNumbers';
import { defaultSituationSources, type SituationSources } from './situationSources';
import type { SituationRoomData, SituationRoomOptions } from './situationTypes';

const settle = async <T>(read: () => Promise<T>, empty: T): Promise<T> => {
  try {
    return await read();
  } catch (error) {
    if ((error as { code?: unknown } | null)?.code === '42501') return empty;
    throw error;
  }
};

export async function loadSituationRoomData(
  options: SituationRoomOptions = {},
  sources: SituationSources = defaultSituationSources,
): Promise<SituationRoomData> {
  const moment = new Date();
  // The farm's clock reckons the windows; the fold is handed the instant itself.
  const now = farmClockDate(moment);
  const days = periodDays(options.kpiPeriod ?? '7d', now);
  const from30 = localDayOf(shiftDays(now, -30));
  const today = localDayOf(now);
  // The two later reads depend on nothing the first ones return: they go out with them, and
  // the fold awaits them where it needs them.
  const weighed = settle<ReadonlySet<string>>(() => sources.weighedIds(from30), new Set());
  const weanings = settle(sources.completedWeanings, []);
  // Awaited by the fold; a load that fails before the fold gets there must not leave them unheard.
  weighed.catch(() => undefined);
  weanings.catch(() => undefined);

  const [
    treatments,
    documents,
    animals,
    cebaAnimals,
    reproductionItems,
    pregnancies,
    palpations,
    milkAnimals,
    milkDays,
    deathIds,
    movements,
  ] = await Promise.all([
    settle(sources.treatments, []),
    settle(sources.documents, []),
    settle(sources.animals, []),
    settle(sources.cebaAnimals, []),
    settle(sources.reproductionItems, []),
    settle(sources.activePregnancies, []),
    settle(sources.latestPalpations, new Map()),
    settle(sources.milkAnimals, []),
    settle(() => sources.milkDailyTotals(localDayOf(shiftDays(now, -2 * days)), today), []),
    settle<ReadonlySet<string>>(() => sources.deaths(from30, today), new Set()),
    settle(sources.movements, []),
  ]);
  const population = sources.population(reproductionItems, pregnancies, palpations);

  return foldSituationRoom(
    {
      treatments,
      documents,
      animals,
      cebaAnimals,
      reproductionItems,
      population,
      milkAnimals,
      milkDays,
      deathIds,
      movements,
    },
    {
      weighedIds: (from) =>
        from === from30 ? weighed : settle<ReadonlySet<string>>(() => sources.weighedIds(from), new Set()),
      completedWeanings: () => weanings,
    },
    options,
    moment,
  );
}
