// Steps of the fattening herd through the page's own services: an entry, a weighing, an exit.
import fc from "fast-check";
import {
  registerCebaExit,
  saveCebaAnimal,
  saveCebaWeighing,
} from "../../../web/modules/CebaModule/services/cebaService";
import type { FarmRecords } from "./farmRows";
import type { HistoryStep } from "./historyRun";
import {
  addDays,
  relativeDay,
  dayOf,
  judged,
  page,
  pick,
  showRelativeDay,
  type Of,
} from "./stepKit";

const choice = fc.nat(999);
const step = (label: string, act: HistoryStep["act"]): HistoryStep => ({
  label,
  act,
});

type CebaRow = FarmRecords["ceba"][number];

/** Why a fact of the fattening animal on the day breaks a rule of dates, or null. */
export function cebaDayProblem(
  animal: CebaRow,
  day: string,
  today: string,
): string | null {
  if (day > today)
    return `R2 ${animal.tag_number} on ${day}, after today ${today}`;
  if (day < animal.entry_date)
    return `R1 ${animal.tag_number} on ${day}, before its entry ${animal.entry_date}`;
  if (animal.exit_date && day > animal.exit_date)
    return `R1 ${animal.tag_number} on ${day}, after its exit ${animal.exit_date}`;
  return null;
}

const cebaEntryParams = fc.record({
  days: fc.oneof(
    fc.integer({ min: -120, max: 0 }),
    fc.integer({ min: 1, max: 10 }),
  ),
  weight: fc.constantFrom(180, 262.5, 340),
  male: fc.boolean(),
});

/** A fattening animal's entry. */
export const cebaEntryStep = (p: Of<typeof cebaEntryParams>) =>
  step(
    `fattening entry today${p.days >= 0 ? "+" : ""}${p.days} of ${p.weight} kg`,
    async ({ records, tag, next }) => {
      const day = addDays(records.today, p.days);
      const tagNumber = `${tag}-F${next()}`;
      return page(
        {
          said: `saveCebaAnimal(${tagNumber}, entry ${day}, ${p.weight} kg)`,
          ...judged([
            day > records.today
              ? `R2 a fattening entry on ${day}, after today`
              : null,
          ]),
          writes: ["ceba_animals"],
        },
        () =>
          saveCebaAnimal({
            tag_number: tagNumber,
            animal_type: "vacuno",
            sex: p.male ? "macho" : "hembra",
            category: p.male ? "novillo" : "novilla",
            origin: "comprado",
            entry_date: day,
            entry_weight: p.weight,
          }),
      );
    },
  );

const cebaEntry = cebaEntryParams.map(cebaEntryStep);

const cebaWeighing = fc
  .record({
    n: choice,
    when: relativeDay,
    weight: fc.constantFrom(0, 260, 301.5),
  })
  .map((p) =>
    step(
      `fattening weighing of animal #${p.n} ${showRelativeDay(p.when)}: ${p.weight} kg`,
      async ({ records }) => {
        const animal = pick(records.ceba, p.n);
        if (!animal) return null;
        const day = dayOf(p.when, records.today, animal.entry_date);
        return page(
          {
            said: `saveCebaWeighing(${animal.tag_number} [from ${animal.entry_date}${animal.exit_date ? `, out ${animal.exit_date}` : ""}], ${day}, ${p.weight} kg)`,
            ...judged([
              cebaDayProblem(animal, day, records.today),
              p.weight > 0 ? null : "R3 a weighing of 0 kg",
            ]),
            writes: ["ceba_weighings"],
          },
          () =>
            saveCebaWeighing({
              animal_id: animal.id,
              date: day,
              weight: p.weight,
            }),
        );
      },
    ),
  );

const cebaExit = fc
  .record({ n: choice, when: relativeDay, sale: fc.boolean() })
  .map((p) =>
    step(
      `fattening ${p.sale ? "sale" : "death"} of animal #${p.n} ${showRelativeDay(p.when)}`,
      async ({ records }) => {
        const animal = pick(
          records.ceba.filter((c) => c.status === "activo"),
          p.n,
        );
        if (!animal) return null;
        const day = dayOf(p.when, records.today, animal.entry_date);
        const weighedAfter =
          animal.last_weighing && day < animal.last_weighing
            ? `R1 ${animal.tag_number} leaves on ${day}, before its weighing of ${animal.last_weighing}`
            : null;
        return page(
          {
            said: `registerCebaExit(${animal.tag_number} [from ${animal.entry_date}], ${p.sale ? "vendido" : "muerto"}, ${day})`,
            ...judged([
              cebaDayProblem(animal, day, records.today),
              weighedAfter,
            ]),
            writes: ["ceba_animals"],
          },
          () =>
            registerCebaExit([
              {
                id: animal.id,
                status: p.sale ? "vendido" : "muerto",
                exit_date: day,
              },
            ]),
        );
      },
    ),
  );

export const cebaSteps: {
  weight: number;
  arbitrary: fc.Arbitrary<HistoryStep>;
}[] = [
  { weight: 2, arbitrary: cebaEntry },
  { weight: 2, arbitrary: cebaWeighing },
  { weight: 1, arbitrary: cebaExit },
];
