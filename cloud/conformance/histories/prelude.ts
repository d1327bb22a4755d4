// The farm every history starts from, built through the same steps and judged like them, so a
// single random step can reach any rule: a cow and a bull of five with the cow's calf of two
// months (her open breeding cycle) and her lactation with a weighing, a calf whose mother is still
// a pending reference, an old cow that died three weeks ago, a buffalo cow of unknown age (all
// four entered three months ago), a neighbour's six counted heifers of which one was sold, a
// fattening steer, an employee with a loan.
import {
  birthStep,
  countedEntryStep,
  countedExitStep,
  deathStep,
  enterAnimals,
} from "./herdSteps";
import { lactationStep, weighingStep } from "./milkSteps";
import { cebaEntryStep } from "./cebaSteps";
import { hire, lend } from "./moneySteps";
import type { HistoryStep } from "./historyRun";

const herd = { lowerCase: false, sharecropped: false };

/** How long before the farm's today the prelude's animals entered the herd. */
export const PRELUDE_ENTRY_DAYS = 90;

/** Run with the farm's clock and the page's set back `PRELUDE_ENTRY_DAYS`: nobody dies before arriving. */
export const PRELUDE_ENTRIES: readonly HistoryStep[] = [
  // The animals, in this order: V1, V2, B3, V4; the females V1, B3, V4.
  enterAnimals({
    ...herd,
    sexes: ["hembra", "macho"],
    species: "vacuno",
    age: "5",
    lot: "Ordeño",
  }),
  enterAnimals({
    ...herd,
    sexes: ["hembra"],
    species: "bufalo",
    age: "",
    lot: "Horro",
  }),
  enterAnimals({
    ...herd,
    sexes: ["hembra"],
    species: "vacuno",
    age: "8",
    lot: "Ordeño",
  }),
];

export const PRELUDE: readonly HistoryStep[] = [
  deathStep({ n: 3, when: { from: "today", days: -20 } }),
  birthStep({
    when: { from: "today", days: -60 },
    sex: "hembra",
    stillborn: false,
    mother: { kind: "animal", n: 0 },
    father: 0,
  }),
  birthStep({
    when: { from: "today", days: -30 },
    sex: "macho",
    stillborn: false,
    mother: { kind: "reference to a male", n: 0 },
    father: undefined,
  }),
  lactationStep({ n: 0, when: { from: "today", days: -60 } }),
  weighingStep({ n: 0, when: { from: "today", days: -1 }, am: 12, pm: 5 }),
  countedEntryStep({
    owner: "Vecino",
    species: "vacuno",
    sex: "hembra",
    quantity: 6,
    lot: "La Vega",
    days: -30,
  }),
  countedExitStep({
    n: 0,
    part: "one",
    sale: true,
    when: { from: "today", days: -10 },
  }),
  cebaEntryStep({ days: -60, weight: 262.5, male: true }),
  hire(1_300_000),
  lend({ n: 0, amount: 100_000 }),
];
