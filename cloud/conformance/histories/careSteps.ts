// Steps of health and breeding through the page's own services: a treatment with its next dose,
// heats, services and pregnancy checks on a cycle, a field palpation, and the dashboard's read.
import fc from "fast-check";
import { saveTreatment } from "../../../web/modules/HealthModule/services/treatmentsService";
import {
  getReproductionDashboard,
  registerReproductionEvent,
} from "../../../web/modules/ReproductionModule/services/reproductionService";
import { recordPalpation } from "../../../web/modules/ReproductionModule/services/palpationService";
import type { HistoryStep, Outcome } from "./historyRun";
import { females } from "./herdSteps";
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
} from "./stepKit";

const choice = fc.nat(999);
const step = (label: string, act: HistoryStep["act"]): HistoryStep => ({
  label,
  act,
});

const treatment = fc
  .record({ n: choice, when: relativeDay, every: fc.constantFrom(0, 21) })
  .map((p) =>
    step(
      `treatment of animal #${p.n} ${showRelativeDay(p.when)}, again in ${p.every} days`,
      async ({ records }) => {
        const animal = pick(records.animals, p.n);
        if (!animal) return null;
        const day = dayOf(p.when, records.today, animal.start_date);
        // The next dose is a plan: it may lie after today.
        const next = p.every > 0 ? addDays(day, p.every) : "";
        return page(
          {
            said: `saveTreatment(${who(animal)}, applied ${day}${next ? `, next ${next}` : ""})`,
            ...judged([lifeProblem(animal, day, records.today)]),
            writes: ["treatments"],
          },
          () =>
            saveTreatment({
              id: "",
              fecha_aplicacion: day,
              cantidad: 1,
              lote: animal.current_lote ?? "",
              tipo: "Vacuna",
              medicamento: "Aftosa",
              dias_reaplicacion: p.every,
              fecha_proxima: next,
              validacion: false,
              animal_id: animal.id,
              animal_code: animal.code,
              diagnostico: null,
              descripcion: null,
            }),
        );
      },
    ),
  );

type Kind = "heat" | "service" | "positive check" | "negative check";

const breedingEvent = fc
  .record({
    n: choice,
    kind: fc.constantFrom<Kind>(
      "heat",
      "service",
      "service",
      "positive check",
      "negative check",
    ),
    when: relativeDay,
  })
  .map((p) =>
    step(
      `${p.kind} on open cycle #${p.n} ${showRelativeDay(p.when)}`,
      async ({ records }) => {
        const cycle = pick(
          records.cycles.filter((c) => !c.closed),
          p.n,
        );
        const mother =
          cycle && records.animals.find((a) => a.id === cycle.mother_animal_id);
        if (!cycle || !mother) return null;
        const day = dayOf(p.when, records.today, cycle.calving_date);
        const check = p.kind.endsWith("check");
        const problem = lifeProblem(mother, day, records.today);
        // The cycle's own order (a check needs a service, no service after a positive check, none
        // before the calving) is the cycle's rule, not one of these: either answer stands.
        const judgement: Pick<Outcome, "expect" | "breaks"> = problem
          ? { expect: "invalid", breaks: problem }
          : day < cycle.calving_date ||
              (check && cycle.services === 0) ||
              cycle.pregnancy_status === "confirmed"
            ? { expect: "either" }
            : { expect: "valid" };
        return page(
          {
            said: `registerReproductionEvent(${p.kind} of ${who(mother)}, cycle of ${cycle.calving_date}, ${day})`,
            ...judgement,
            writes: ["reproduction_events"],
          },
          () =>
            registerReproductionEvent({
              cycleId: cycle.id,
              motherAnimalId: mother.id,
              eventType: check
                ? "pregnancy_check"
                : (p.kind as "heat" | "service"),
              eventDate: day,
              serviceMode: p.kind === "service" ? "natural" : null,
              sireLabel: p.kind === "service" ? "Toro del vecino" : null,
              pregnancyCheckMethod: check ? "palpation" : null,
              pregnancyCheckResult: check
                ? p.kind === "positive check"
                  ? "positive"
                  : "negative"
                : null,
            }),
        );
      },
    ),
  );

const palpation = fc
  .record({ n: choice, when: relativeDay, pregnant: fc.boolean() })
  .map((p) =>
    step(
      `palpation of female #${p.n} ${showRelativeDay(p.when)}`,
      async ({ records }) => {
        const cow = pick(females(records), p.n);
        if (!cow) return null;
        const day = dayOf(p.when, records.today, cow.start_date);
        return page(
          {
            said: `recordPalpation(${who(cow)}, ${day}, ${p.pregnant ? "preñada" : "vacía"})`,
            ...judged([lifeProblem(cow, day, records.today)]),
            writes: ["palpation_records"],
          },
          () =>
            recordPalpation({
              animalId: cow.id,
              palpationDate: day,
              result: p.pregnant ? "prenada" : "vacia",
              gestationMonths: p.pregnant ? 3 : null,
            }),
        );
      },
    ),
  );

const dashboardRead = fc.constant(
  step("read the reproduction dashboard", async () =>
    page(
      {
        said: "getReproductionDashboard(with closed cycles)",
        expect: "either",
        figures: ["reproduction"],
      },
      () => getReproductionDashboard(true),
    ),
  ),
);

export const careSteps: {
  weight: number;
  arbitrary: fc.Arbitrary<HistoryStep>;
}[] = [
  { weight: 2, arbitrary: treatment },
  { weight: 3, arbitrary: breedingEvent },
  { weight: 1, arbitrary: palpation },
  { weight: 1, arbitrary: dashboardRead },
];
