// Steps of the herd through the page's own services: entries, births, deaths and exits, lot
// moves, renames and deletes, counted entries and exits, movement deletes and linking a pending
// parent reference. Each works out from the farm's records whether the rules allow it.
import fc from "fast-check";
import { animalTypeLabel } from "../../../web/core/animals/ledgerLabels";
import {
  deleteLote,
  moveAnimalsToLote,
  updateLote,
} from "../../../web/core/lotes/loteService";
import type { Lote } from "../../../web/core/lotes/loteTypes";
import { registerTracedEntry } from "../../../web/modules/InventoryModule/services/tracedEntry";
import {
  exitAnimals,
  writeAggregatedInventoryExit,
} from "../../../web/modules/InventoryModule/services/herdExit";
import { writeAggregatedInventoryEntry } from "../../../web/modules/InventoryModule/services/inventoryEntryService";
import { deleteInventoryMovement } from "../../../web/modules/InventoryModule/services/inventoryService";
import { movementSign } from "../../../web/modules/InventoryModule/services/movementSign";
import {
  emptyBirthForm,
  registrationInput,
} from "../../../web/modules/GenealogyModule/births/birthForm";
import {
  registerAnimalDeath,
  registerGenealogyBirth,
  resolveGenealogyReference,
} from "../../../web/modules/GenealogyModule/services/genealogyService";
import type { AnimalRow, FarmRecords } from "./farmRows";
import type { HistoryStep, Outcome } from "./historyRun";
import {
  addDays,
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

export const LOT_NAMES = [
  "Ordeño",
  "Potrero Norte",
  "Horro",
  "La Vega",
] as const;
/** Owners of counted heads, apart from the owner of the animals with records. */
export const COUNTED_OWNERS = ["Vecino", "Terval"] as const;

const sex = fc.constantFrom("hembra", "hembra", "macho", "desconocido");
const species = fc.constantFrom("vacuno", "bufalo");
const choice = fc.nat(999);

const step = (label: string, act: HistoryStep["act"]): HistoryStep => ({
  label,
  act,
});

export const females = (r: FarmRecords) =>
  r.animals.filter((a) => a.sex === "hembra");
export const males = (r: FarmRecords) =>
  r.animals.filter((a) => a.sex === "macho");
export const active = (r: FarmRecords) =>
  r.animals.filter((a) => a.status === "activo");

/** The ledger's key of an animal with a record: its owner, lot and kind. */
export function keyOf(animal: AnimalRow): string {
  return `${animal.owner?.trim() || "Propias"}|${animal.current_lote?.trim() || "General"}|${animalTypeLabel(animal.animal_type, animal.sex)}`;
}

export function headsOf(records: FarmRecords, key: string): number {
  const row = records.ledger.find(
    (g) => `${g.owner}|${g.lote}|${g.kind}` === key,
  );
  return row ? Number(row.heads) : 0;
}

/** Why taking `taken` heads of each key out of the ledger breaks a rule, or null. */
function ledgerProblem(
  records: FarmRecords,
  taken: Map<string, number>,
): string | null {
  for (const [key, heads] of taken) {
    const left = headsOf(records, key) - heads;
    if (left < 0) return `R8 ${key} would be left at ${left}`;
  }
  return null;
}

/** Why an exit or death of the animal on the day breaks a rule, or null. */
export function exitProblem(
  records: FarmRecords,
  animal: AnimalRow,
  day: string,
): string | null {
  if (animal.status !== "activo")
    return `${animal.code} is ${animal.status}, not in the herd`;
  return (
    lifeProblem(animal, day, records.today) ??
    (animal.last_event && day < animal.last_event
      ? `R1 ${animal.code} dies or leaves on ${day}, before its fact of ${animal.last_event}`
      : null)
  );
}

export interface Entry {
  sexes: string[];
  species: string;
  /** Years of age as typed, none for an unknown birth date. */
  age: string;
  lot: string;
  /** The lot's name typed in lower case, as a hurried hand does. */
  lowerCase: boolean;
  sharecropped: boolean;
}

export const enterAnimals = (p: Entry) =>
  step(
    `enter ${p.sexes.join("+")} ${p.species}${p.age ? `, ${p.age} years old` : ""} into "${p.lowerCase ? p.lot.toLowerCase() : p.lot}"${p.sharecropped ? " for Socio" : ""}`,
    async ({ farm, records, tag, next }) => {
      const lot = p.lowerCase ? p.lot.toLowerCase() : p.lot;
      const rows = p.sexes.map((s) => ({
        code: `${tag}-${p.species === "bufalo" ? "B" : "V"}${next()}`,
        chip_code: "",
        practical_code: "",
        animal_type: p.species as "vacuno" | "bufalo",
        sex: s as "hembra" | "macho" | "desconocido",
        age_years: p.age,
        entry_weight: "",
        notes: "",
      }));
      const said = `registerTracedEntry(${rows.map((r) => `${r.code} ${r.sex}`).join(", ")}, ${p.age ? `age ${p.age}y` : "no birth date"}, lot "${lot}"${p.sharecropped ? ", owner Socio" : ""})`;
      return page({ said, expect: "valid", writes: ["animals"] }, () =>
        registerTracedEntry(
          {
            rows,
            procedencia: p.sharecropped ? "medianeria" : "compra",
            loteText: lot,
            ownerText: p.sharecropped ? "Socio" : "",
            supplierText: "",
          },
          {
            haciendaId: farm,
            lotes: records.lots as unknown as Lote[],
            refreshLotes: async () => undefined,
          },
        ),
      );
    },
  );

const entry = fc
  .record({
    sexes: fc.array(sex, { minLength: 1, maxLength: 2 }),
    species,
    age: fc.constantFrom("", "2", "5"),
    lot: fc.constantFrom("", ...LOT_NAMES),
    lowerCase: fc.boolean(),
    sharecropped: fc.boolean(),
  })
  .map(enterAnimals);

type Parent =
  | { kind: "animal"; n: number }
  | { kind: "reference to a male"; n: number }
  | { kind: "none" };
const parent: fc.Arbitrary<Parent> = fc.oneof(
  { weight: 3, arbitrary: choice.map((n) => ({ kind: "animal" as const, n })) },
  {
    weight: 2,
    arbitrary: choice.map((n) => ({ kind: "reference to a male" as const, n })),
  },
  { weight: 1, arbitrary: fc.constant({ kind: "none" as const }) },
);

/** Why a birth on the day with this mother breaks a rule; `either` when the rules leave it open. */
function birthJudgement(
  records: FarmRecords,
  day: string,
  mother: AnimalRow | undefined,
): Pick<Outcome, "expect" | "breaks"> {
  if (day > records.today)
    return { expect: "invalid", breaks: `R2 a birth on ${day}, after today` };
  if (!mother) return { expect: "valid" };
  if (mother.end_date && day > mother.end_date)
    return {
      expect: "invalid",
      breaks: `R4 ${mother.code} calves on ${day}, after leaving on ${mother.end_date}`,
    };
  if (mother.birth_date && day <= mother.birth_date)
    return {
      expect: "invalid",
      breaks: `R4 ${mother.code} calves on ${day}, on or before her own birth on ${mother.birth_date}`,
    };
  // Entered later than the calving, with no birth date: whether she was on the farm is open.
  if (mother.start_date && day < mother.start_date) return { expect: "either" };
  return { expect: "valid" };
}

const birthParams = fc.record({
  when: relativeDay,
  sex: fc.constantFrom("hembra", "macho"),
  stillborn: fc.boolean(),
  mother: parent,
  father: fc.option(choice, { nil: undefined }),
});

/** A birth of a picked mother (or a male's code as her reference) and father. */
export const birthStep = (p: Of<typeof birthParams>) =>
  step(
    `birth ${showRelativeDay(p.when)} of mother ${p.mother.kind}${p.mother.kind !== "none" ? ` #${p.mother.n}` : ""}, father ${p.father === undefined ? "none" : `#${p.father}`}${p.stillborn ? ", stillborn" : ""}`,
    async ({ records, tag, next }) => {
      const mother =
        p.mother.kind === "animal"
          ? pick(females(records), p.mother.n)
          : undefined;
      const reference =
        p.mother.kind === "reference to a male"
          ? pick(males(records), p.mother.n)
          : undefined;
      const father =
        p.father === undefined ? undefined : pick(males(records), p.father);
      const day = dayOf(p.when, records.today, mother?.start_date);
      const form = {
        ...emptyBirthForm(day),
        child_code: `${tag}-C${next()}`,
        sex: p.sex,
        condition: p.stillborn ? "Muerto" : "Sano",
        mother_animal_id: mother?.id,
        mother_reference: reference?.code ?? "",
        father_animal_id: father?.id,
      };
      const said = `registerGenealogyBirth(${form.child_code} on ${day}, mother ${mother ? who(mother) : reference ? `"${reference.code}" (a male's code)` : "none"}, father ${father ? who(father) : "none"}, ${form.condition})`;
      return page(
        { said, ...birthJudgement(records, day, mother), writes: ["births"] },
        () => registerGenealogyBirth(registrationInput(form)),
      );
    },
  );

const registerBirth = birthParams.map(birthStep);

const deathParams = fc.record({ n: choice, when: relativeDay });

/** The death of a picked animal. */
export const deathStep = (p: Of<typeof deathParams>) =>
  step(
    `death of animal #${p.n} ${showRelativeDay(p.when)}`,
    async ({ records }) => {
      const animal = pick(records.animals, p.n);
      if (!animal) return null;
      const day = dayOf(p.when, records.today, animal.start_date);
      const problem = exitProblem(records, animal, day);
      return page(
        {
          said: `registerAnimalDeath(${who(animal)}, ${day})`,
          ...judged([problem]),
          writes: ["animals"],
          countsMayFall: true,
        },
        () =>
          registerAnimalDeath({
            animal_id: animal.id,
            date: day,
            cause: "Timpanismo",
            notes: "",
          }),
      );
    },
  );

const registerDeath = deathParams.map(deathStep);

const exitHerd = fc
  .record({
    ns: fc.uniqueArray(choice, { minLength: 1, maxLength: 2 }),
    sale: fc.boolean(),
    when: relativeDay,
  })
  .map((p) =>
    step(
      `${p.sale ? "sale" : "death"} of animals ${p.ns.map((n) => `#${n}`).join(", ")} ${showRelativeDay(p.when)}`,
      async ({ records }) => {
        const animals = [
          ...new Map(
            p.ns
              .map((n) => pick(records.animals, n))
              .filter((a) => a)
              .map((a) => [a!.id, a!]),
          ).values(),
        ];
        if (animals.length === 0) return null;
        const day = dayOf(p.when, records.today, animals[0].start_date);
        const taken = new Map<string, number>();
        for (const a of animals)
          if (a.status === "activo")
            taken.set(keyOf(a), (taken.get(keyOf(a)) ?? 0) + 1);
        const problems = animals.map((a) => exitProblem(records, a, day));
        const type = p.sale ? "vendido" : "muerto";
        return page(
          {
            said: `exitAnimals(${animals.map(who).join(", ")}, ${type}, ${day})`,
            ...judged(problems),
            writes: ["animals"],
            countsMayFall: true,
          },
          () =>
            exitAnimals(
              animals.map((a) => a.id),
              type,
              day,
              p.sale ? { buyer_name: "Feria" } : { reason: "Rayo" },
            ),
        );
      },
    ),
  );

const moveToLot = fc
  .record({
    ns: fc.uniqueArray(choice, { minLength: 1, maxLength: 2 }),
    lot: fc.option(choice),
    when: relativeDay,
  })
  .map((p) =>
    step(
      `move animals ${p.ns.map((n) => `#${n}`).join(", ")} to ${p.lot === null ? "no lot" : `lot #${p.lot}`} ${showRelativeDay(p.when)}`,
      async ({ records }) => {
        const animals = [
          ...new Map(
            p.ns
              .map((n) => pick(records.animals, n))
              .filter((a) => a)
              .map((a) => [a!.id, a!]),
          ).values(),
        ];
        const lot = p.lot === null ? null : pick(records.lots, p.lot);
        if (animals.length === 0 || lot === undefined) return null;
        const day = dayOf(p.when, records.today, animals[0].start_date);
        const moving = animals.filter(
          (a) => a.current_lote_id !== (lot?.id ?? null),
        );
        // Moving an animal that left is no rule's matter while the move's day is within its life.
        const problems = moving.map((a) => lifeProblem(a, day, records.today));
        const judgement =
          problems.some(Boolean) ||
          (moving.length > 0 && moving.every((a) => a.status === "activo"))
            ? judged(problems)
            : { expect: "either" as const };
        return page(
          {
            said: `moveAnimalsToLote(${animals.map(who).join(", ")}, ${lot ? `"${lot.nombre}"` : "none"}, ${day})`,
            ...judgement,
            writes: ["animals"],
            countsMayFall: true,
          },
          () =>
            moveAnimalsToLote(
              animals.map((a) => a.id),
              lot?.id ?? null,
              { date: day },
            ),
        );
      },
    ),
  );

const renameLot = choice.map((n) =>
  step(`rename lot #${n}`, async ({ records, tag, next }) => {
    const lot = pick(records.lots, n);
    if (!lot) return null;
    const name = `Lote ${tag}-${next()}`;
    return page(
      {
        said: `updateLote("${lot.nombre}" → "${name}")`,
        expect: "valid",
        writes: ["lotes"],
      },
      () => updateLote(lot.id, { nombre: name }),
    );
  }),
);

/**
 * Why deleting the lot breaks R9, or null. Straight from the table, any animal or head it holds
 * forbids it; through delete_lote its animals leave with it, and only the heads counted there
 * without a record forbid it.
 */
export function lotDeleteProblem(
  records: FarmRecords,
  lot: { id: string; nombre: string },
  through: "delete_lote" | "table",
): string | null {
  const name = lot.nombre.trim();
  const animals = records.animals.filter(
    (a) => a.status === "activo" && a.current_lote_id === lot.id,
  ).length;
  const rows = records.ledger.filter((g) => g.lote === name);
  const heads = rows.reduce((s, g) => s + Number(g.heads), 0);
  if (through === "table")
    return heads > 0 || animals > 0
      ? `R9 lot "${lot.nombre}" deleted while it holds ${heads} heads in the ledger and ${animals} animals`
      : null;
  if (name === "General") return null;
  const left = rows
    .map((g) => {
      const moved = records.herd.find(
        (h) => h.owner === g.owner && h.lote === g.lote && h.kind === g.kind,
      );
      return Number(g.heads) - Number(moved?.animals ?? 0);
    })
    .filter((n) => n > 0)
    .reduce((s, n) => s + n, 0);
  return left > 0
    ? `R9 lot "${lot.nombre}" deleted while it counts ${left} heads without records`
    : null;
}

const deleteLot = choice.map((n) =>
  step(`delete lot #${n}`, async ({ records }) => {
    const lot = pick(records.lots, n);
    if (!lot) return null;
    return page(
      {
        said: `deleteLote("${lot.nombre}")`,
        ...judged([lotDeleteProblem(records, lot, "delete_lote")]),
        writes: ["lotes"],
        countsMayFall: true,
      },
      () => deleteLote(lot.id),
    );
  }),
);

const countedEntryParams = fc.record({
  owner: fc.constantFrom(...COUNTED_OWNERS),
  species,
  sex: fc.constantFrom("hembra", "macho", "mixto"),
  quantity: fc.constantFrom(1, 2, 3, 6, 1.5, 2.5),
  lot: fc.constantFrom(...LOT_NAMES),
  days: fc.integer({ min: -60, max: 0 }),
});

/** A counted entry of heads without records. */
export const countedEntryStep = (p: Of<typeof countedEntryParams>) =>
  step(
    `counted entry of ${p.quantity} ${p.species} ${p.sex} of ${p.owner} into "${p.lot}" today${p.days}`,
    async ({ records }) => {
      const day = addDays(records.today, p.days);
      const whole = Number.isInteger(p.quantity)
        ? null
        : `R7 a counted entry of ${p.quantity} heads`;
      return page(
        {
          said: `writeAggregatedInventoryEntry(${p.owner}, ${p.species} ${p.sex}, ${p.quantity}, "${p.lot}", ${day})`,
          ...judged([whole]),
          writes: ["inventory_movements"],
        },
        () =>
          writeAggregatedInventoryEntry({
            date: day,
            owner: p.owner,
            animalType: p.species,
            sex: p.sex,
            quantity: p.quantity,
            lote: p.lot,
          }),
      );
    },
  );

const countedEntry = countedEntryParams.map(countedEntryStep);

const KINDS = [
  ["vacuno", "hembra"],
  ["vacuno", "macho"],
  ["bufalo", "hembra"],
  ["bufalo", "macho"],
] as const;

const countedExitParams = fc.record({
  n: choice,
  part: fc.constantFrom("one", "all", "more"),
  sale: fc.boolean(),
  when: relativeDay,
});

/** A counted exit of a picked ledger row of a counted owner. */
export const countedExitStep = (p: Of<typeof countedExitParams>) =>
  step(
    `counted ${p.sale ? "sale" : "death"} of ${p.part} of ledger row #${p.n} ${showRelativeDay(p.when)}`,
    async ({ records }) => {
      const rows = records.ledger.filter(
        (g) =>
          (COUNTED_OWNERS as readonly string[]).includes(g.owner) &&
          Number(g.heads) > 0,
      );
      const row = pick(rows, p.n);
      const kind =
        row && KINDS.find(([s, x]) => animalTypeLabel(s, x) === row.kind);
      if (!row || !kind) return null;
      const heads = Number(row.heads);
      const quantity =
        p.part === "one" ? 1 : p.part === "all" ? heads : heads + 1;
      const day = dayOf(p.when, records.today, null);
      const problems = [
        day > records.today
          ? `R2 a counted ${p.sale ? "sale" : "death"} dated ${day}, after today`
          : null,
        quantity > heads
          ? `R8 ${row.owner} holds ${heads} in "${row.lote}", ${quantity} leave`
          : null,
      ];
      return page(
        {
          said: `writeAggregatedInventoryExit(${row.owner}, "${row.lote}", ${row.kind}, ${quantity} of ${heads}, ${p.sale ? "vendido" : "muerto"}, ${day})`,
          ...judged(problems),
          writes: ["inventory_movements"],
        },
        () =>
          writeAggregatedInventoryExit({
            exitType: p.sale ? "vendido" : "muerto",
            exitDate: day,
            owner: row.owner,
            animalType: kind[0],
            sex: kind[1],
            quantity,
            lote: row.lote,
          }),
      );
    },
  );

const countedExit = countedExitParams.map(countedExitStep);

/** What deleting the movement does to its key's count, and whether the rules allow it. */
export function movementDeleteJudgement(
  records: FarmRecords,
  movement: FarmRecords["movements"][number],
) {
  const key = `${movement.owner}|${movement.lote}|${movement.kind}`;
  const sign = movementSign(movement.action);
  const taken = new Map([[key, sign * Number(movement.quantity)]]);
  return judged([sign > 0 ? ledgerProblem(records, taken) : null]);
}

const deleteMovement = choice.map((n) =>
  step(`delete movement #${n}`, async ({ records }) => {
    const movement = pick(records.movements, n);
    if (!movement) return null;
    return page(
      {
        said: `deleteInventoryMovement(${movement.action} ${movement.quantity} ${movement.kind} of ${movement.owner} in "${movement.lote}" on ${movement.date})`,
        ...movementDeleteJudgement(records, movement),
        writes: ["inventory_movements"],
      },
      () => deleteInventoryMovement(movement.id),
    );
  }),
);

const linkReference = fc.record({ q: choice, n: choice }).map((p) =>
  step(
    `link pending reference #${p.q} to animal #${p.n}`,
    async ({ records }) => {
      const item = pick(records.queue, p.q);
      if (!item) return null;
      const parent = pick(
        item.relation_type === "father" ? males(records) : females(records),
        p.n,
      );
      if (!parent) return null;
      const judgement =
        item.relation_type === "mother"
          ? birthJudgement(records, item.birth_date, parent)
          : { expect: "valid" as const };
      return page(
        {
          said: `resolveGenealogyReference(${item.relation_type} "${item.raw_reference}" of the birth of ${item.birth_date} → ${who(parent)})`,
          ...judgement,
          writes: ["births"],
        },
        () => resolveGenealogyReference(item.id, parent.id),
      );
    },
  ),
);

/** The herd's steps, weighted: animals come in often, so the other steps find some. */
export const herdSteps: {
  weight: number;
  arbitrary: fc.Arbitrary<HistoryStep>;
}[] = [
  { weight: 5, arbitrary: entry },
  { weight: 4, arbitrary: registerBirth },
  { weight: 2, arbitrary: registerDeath },
  { weight: 2, arbitrary: exitHerd },
  { weight: 2, arbitrary: moveToLot },
  { weight: 1, arbitrary: renameLot },
  { weight: 1, arbitrary: deleteLot },
  { weight: 2, arbitrary: countedEntry },
  { weight: 2, arbitrary: countedExit },
  { weight: 2, arbitrary: deleteMovement },
  { weight: 2, arbitrary: linkReference },
];
