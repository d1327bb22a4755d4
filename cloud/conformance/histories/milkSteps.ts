// Steps of milking through the page's own services: a new lactation, drying one off and a
// weighing of the day.
import fc from "fast-check";
import {
  createLactation,
  dryOffLactation,
  saveWeighing,
} from "../../../web/modules/MilkWeighingModule/services/milkWeighingService";
import type { FarmRecords } from "./farmRows";
import type { HistoryStep, Outcome } from "./historyRun";
import { females } from "./herdSteps";
import {
  relativeDay,
  dayOf,
  judged,
  lifeProblem,
  page,
  pick,
  showRelativeDay,
  who,
  type Of,
} from "./stepKit";

const choice = fc.nat(999);
const step = (label: string, act: HistoryStep["act"]): HistoryStep => ({
  label,
  act,
});

/** Why a lactation of the animal calving on the day breaks a rule, or null. */
export function lactationProblem(
  records: FarmRecords,
  animalId: string,
  calving: string,
): string | null {
  for (const l of records.lactations.filter((x) => x.animal_id === animalId)) {
    if (l.status === "active")
      return `R6 a second open lactation (the one of ${l.calving_date} is open)`;
    const end = l.dry_off_date ?? "9999-12-31";
    if (calving < l.calving_date || calving < end)
      return `R6 a lactation from ${calving} that overlaps the one of ${l.calving_date} to ${l.dry_off_date}`;
  }
  return null;
}

const lactationParams = fc.record({ n: choice, when: relativeDay });

/** A new lactation of a picked female. */
export const lactationStep = (p: Of<typeof lactationParams>) =>
  step(
    `new lactation of female #${p.n} ${showRelativeDay(p.when)}`,
    async ({ records }) => {
      const cow = pick(females(records), p.n);
      if (!cow) return null;
      const day = dayOf(p.when, records.today, cow.start_date);
      return page(
        {
          said: `createLactation(${who(cow)}, calving ${day})`,
          ...judged([
            lifeProblem(cow, day, records.today, true),
            lactationProblem(records, cow.id, day),
          ]),
          writes: ["milk_lactation_periods"],
        },
        () =>
          createLactation(
            cow.id,
            day,
            cow.animal_type === "bufalo" ? "bufalo" : "vacuno",
          ),
      );
    },
  );

const newLactation = lactationParams.map(lactationStep);

const dryOff = fc.record({ n: choice, when: relativeDay }).map((p) =>
  step(
    `dry off open lactation #${p.n} ${showRelativeDay(p.when)}`,
    async ({ records }) => {
      const lactation = pick(
        records.lactations.filter((l) => l.status === "active"),
        p.n,
      );
      const cow =
        lactation && records.animals.find((a) => a.id === lactation.animal_id);
      if (!lactation || !cow) return null;
      const day = dayOf(p.when, records.today, lactation.calving_date);
      // A dry-off before the calving or before weighings of the lactation is the lactation's own
      // matter, not one of these rules: either answer stands.
      const problem = lifeProblem(cow, day, records.today);
      const odd =
        day < lactation.calving_date ||
        (lactation.last_weighing !== null && day < lactation.last_weighing);
      const judgement: Pick<Outcome, "expect" | "breaks"> =
        problem || !odd ? judged([problem]) : { expect: "either" };
      return page(
        {
          said: `dryOffLactation(${who(cow)} calved ${lactation.calving_date}, ${day})`,
          ...judgement,
          writes: ["milk_lactation_periods"],
        },
        () => dryOffLactation(lactation.id, day),
      );
    },
  ),
);

const weighingParams = fc.record({
  n: choice,
  when: relativeDay,
  am: fc.constantFrom(0, 6.5, 12),
  pm: fc.constantFrom(0, 0.4, 5),
});

/** A milk weighing of a picked lactation. */
export const weighingStep = (p: Of<typeof weighingParams>) =>
  step(
    `milk weighing of lactation #${p.n} ${showRelativeDay(p.when)}: ${p.am} + ${p.pm} L`,
    async ({ records }) => {
      const lactation = pick(records.lactations, p.n);
      const cow =
        lactation && records.animals.find((a) => a.id === lactation.animal_id);
      if (!lactation || !cow) return null;
      const day = dayOf(p.when, records.today, lactation.calving_date);
      const outside =
        day < lactation.calving_date ||
        (lactation.dry_off_date !== null && day > lactation.dry_off_date);
      const problem =
        lifeProblem(cow, day, records.today) ??
        (p.am + p.pm > 0 ? null : `R3 a weighing of 0 L`);
      return page(
        {
          said: `saveWeighing(${who(cow)}, lactation of ${lactation.calving_date}, ${day}, ${p.am} + ${p.pm} L)`,
          ...(problem || !outside
            ? judged([problem])
            : { expect: "either" as const }),
          writes: ["milk_weighing_records"],
        },
        () =>
          saveWeighing({
            id: "",
            animal_id: cow.id,
            lactation_id: lactation.id,
            date: day,
            am_liters: p.am,
            pm_liters: p.pm,
            calf_size: "mediano",
            calf_present: true,
            milking_type: "doble",
            notes: null,
          }),
      );
    },
  );

const weighing = weighingParams.map(weighingStep);

export const milkSteps: {
  weight: number;
  arbitrary: fc.Arbitrary<HistoryStep>;
}[] = [
  { weight: 3, arbitrary: newLactation },
  { weight: 1, arbitrary: dryOff },
  { weight: 4, arbitrary: weighing },
];
