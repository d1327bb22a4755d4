// Writes straight through the API with odd arguments, as another client could send them: dates
// before a birth or after the farm's today, fractions of a head, NaN, negative and zero amounts,
// a second open lactation, a dead mother, a payment above the balance, a caller's today, ids of
// another farm or account. Each is judged by the same rules as the page's own calls.
import fc from "fast-check";
import type { HistoryStep, Outcome } from "./historyRun";
import {
  exitProblem,
  females,
  lotDeleteProblem,
  movementDeleteJudgement,
} from "./herdSteps";
import { lactationProblem } from "./milkSteps";
import { cebaDayProblem } from "./cebaSteps";
import {
  addDays,
  api,
  relativeDay,
  dayOf,
  judged,
  lifeProblem,
  pick,
  showRelativeDay,
  who,
} from "./stepKit";

const choice = fc.nat(999);
const step = (label: string, act: HistoryStep["act"]): HistoryStep => ({
  label,
  act,
});

const death = fc.record({ n: choice, when: relativeDay }).map((p) =>
  step(
    `API register_animal_death of animal #${p.n} ${showRelativeDay(p.when)}`,
    async ({ user, records }) => {
      const animal = pick(records.animals, p.n);
      if (!animal) return null;
      const day = dayOf(p.when, records.today, animal.start_date);
      return api(
        {
          said: `rpc register_animal_death(${who(animal)}, ${day})`,
          ...judged([exitProblem(records, animal, day)]),
          writes: ["animals"],
          countsMayFall: true,
        },
        () =>
          user.client.rpc("register_animal_death", {
            p_animal_id: animal.id,
            p_date: day,
            p_cause: "Rayo",
          }),
      );
    },
  ),
);

const saleAhead = fc
  .record({
    n: choice,
    days: fc.integer({ min: 1, max: 400 }),
    foreign: fc.boolean(),
  })
  .map((p) =>
    step(
      `API exit_animals sale of animal #${p.n} today+${p.days}${p.foreign ? " with an animal of another account" : ""}`,
      async ({ user, farm, records, foreign }) => {
        const animal = pick(records.animals, p.n);
        if (!animal) return null;
        const day = addDays(records.today, p.days);
        const ids = p.foreign
          ? [animal.id, foreign.otherAccount.animal]
          : [animal.id];
        return api(
          {
            said: `rpc exit_animals([${who(animal)}${p.foreign ? ", another account's animal" : ""}], vendido, ${day})`,
            ...judged([
              p.foreign ? "an animal of another account" : null,
              exitProblem(records, animal, day),
            ]),
            writes: ["animals"],
            countsMayFall: true,
          },
          () =>
            user.client.rpc("exit_animals", {
              p_animal_ids: ids,
              p_hacienda_id: farm,
              p_exit_type: "vendido",
              p_exit_date: day,
              p_metadata: {},
            }),
        );
      },
    ),
  );

const milkWeighing = fc
  .record({
    n: choice,
    when: relativeDay,
    am: fc.constantFrom<number | string>(0, -1, 0.4, 8, "NaN"),
  })
  .map((p) =>
    step(
      `API upsert milk weighing of lactation #${p.n} ${showRelativeDay(p.when)}: ${p.am} L`,
      async ({ user, farm, records }) => {
        const lactation = pick(records.lactations, p.n);
        const cow =
          lactation &&
          records.animals.find((a) => a.id === lactation.animal_id);
        if (!lactation || !cow) return null;
        const day = dayOf(p.when, records.today, lactation.calving_date);
        const liters = Number(p.am);
        const outside =
          day < lactation.calving_date ||
          (lactation.dry_off_date !== null && day > lactation.dry_off_date);
        const problem = !(liters > 0)
          ? `R3 a weighing of ${p.am} L`
          : lifeProblem(cow, day, records.today);
        return api(
          {
            said: `upsert milk_weighing_records(${who(cow)}, lactation of ${lactation.calving_date}, ${day}, ${p.am} L)`,
            ...(problem || !outside
              ? judged([problem])
              : { expect: "either" as const }),
            writes: ["milk_weighing_records"],
          },
          () =>
            user.client.from("milk_weighing_records").upsert(
              {
                hacienda_id: farm,
                animal_id: cow.id,
                lactation_id: lactation.id,
                date: day,
                am_liters: p.am,
                pm_liters: 0,
              },
              { onConflict: "user_id,animal_id,date" },
            ),
        );
      },
    ),
  );

const lactation = fc.record({ n: choice, when: relativeDay }).map((p) =>
  step(
    `API insert lactation of female #${p.n} ${showRelativeDay(p.when)}`,
    async ({ user, farm, records }) => {
      // Cows already in lactation come first: the second open lactation is the case.
      const open = new Set(
        records.lactations
          .filter((l) => l.status === "active")
          .map((l) => l.animal_id),
      );
      const cows = [...females(records)].sort(
        (a, b) => Number(open.has(b.id)) - Number(open.has(a.id)),
      );
      const cow = pick(cows.slice(0, Math.max(1, open.size)), p.n);
      if (!cow) return null;
      const day = dayOf(p.when, records.today, cow.start_date);
      return api(
        {
          said: `insert milk_lactation_periods(${who(cow)}, calving ${day}, active)`,
          ...judged([
            lifeProblem(cow, day, records.today, true),
            lactationProblem(records, cow.id, day),
          ]),
          writes: ["milk_lactation_periods"],
        },
        () =>
          user.client.from("milk_lactation_periods").insert({
            hacienda_id: farm,
            animal_id: cow.id,
            calving_date: day,
            species: cow.animal_type === "bufalo" ? "bufalo" : "vacuno",
            status: "active",
          }),
      );
    },
  ),
);

const birthOfGoneMother = fc
  .record({ n: choice, when: relativeDay, otherFarm: fc.boolean() })
  .map((p) =>
    step(
      `API managed_save_birth with ${p.otherFarm ? "another farm's female" : `a dead or sold female #${p.n}`} ${showRelativeDay(p.when)}`,
      async ({ user, farm, records, foreign, tag, next }) => {
        const gone = females(records).filter((a) => a.status !== "activo");
        const mother = p.otherFarm
          ? undefined
          : pick(gone.length > 0 ? gone : females(records), p.n);
        if (!p.otherFarm && !mother) return null;
        const day = dayOf(p.when, records.today, mother?.start_date);
        const code = `${tag}-C${next()}`;
        const judgement: Pick<Outcome, "expect" | "breaks"> = p.otherFarm
          ? { expect: "invalid", breaks: "R4 a mother of another farm" }
          : day > records.today
            ? { expect: "invalid", breaks: `R2 a birth on ${day}, after today` }
            : mother!.end_date && day > mother!.end_date
              ? {
                  expect: "invalid",
                  breaks: `R4 ${mother!.code} calves on ${day}, after leaving on ${mother!.end_date}`,
                }
              : mother!.birth_date && day <= mother!.birth_date
                ? {
                    expect: "invalid",
                    breaks: `R4 ${mother!.code} calves before her own birth`,
                  }
                : { expect: "either" };
        return api(
          {
            said: `rpc managed_save_birth(${code} on ${day}, mother ${mother ? who(mother) : "another farm's female"})`,
            ...judgement,
            writes: ["births"],
          },
          () =>
            user.client.rpc("managed_save_birth", {
              p_child_code: code,
              p_date: day,
              p_sex: "hembra",
              p_animal_type: "vacuno",
              p_mother_animal_id: mother?.id ?? foreign.otherFarm.animal,
              p_hacienda_id: farm,
            }),
        );
      },
    ),
  );

const countedFraction = fc
  .constantFrom<number | string>(2.5, 0.5, "NaN", 4)
  .map((quantity) =>
    step(
      `API write_aggregated_inventory_entry of ${quantity} heads`,
      async ({ user, farm, records }) =>
        api(
          {
            said: `rpc write_aggregated_inventory_entry(Vecino, vacuno hembra, ${quantity}, "Ordeño", ${records.today})`,
            ...judged([
              Number.isInteger(quantity) ? null : `R7 ${quantity} heads`,
            ]),
            writes: ["inventory_movements"],
          },
          () =>
            user.client.rpc("write_aggregated_inventory_entry", {
              p_hacienda_id: farm,
              p_date: records.today,
              p_owner: "Vecino",
              p_animal_type: "vacuno",
              p_sex: "hembra",
              p_quantity: quantity,
              p_lote: "Ordeño",
            }),
        ),
    ),
  );

const movementDelete = choice.map((n) =>
  step(`API delete movement #${n}`, async ({ user, records }) => {
    const movement = pick(records.movements, n);
    if (!movement) return null;
    return api(
      {
        said: `delete inventory_movements(${movement.action} ${movement.quantity} ${movement.kind} of ${movement.owner} in "${movement.lote}")`,
        ...movementDeleteJudgement(records, movement),
        writes: ["inventory_movements"],
      },
      () =>
        user.client.from("inventory_movements").delete().eq("id", movement.id),
    );
  }),
);

const lotByHand = fc.record({ n: choice, remove: fc.boolean() }).map((p) =>
  step(
    `API ${p.remove ? "delete" : "rename"} lot #${p.n}`,
    async ({ user, records, tag, next }) => {
      const lot = pick(records.lots, p.n);
      if (!lot) return null;
      if (p.remove)
        return api(
          {
            said: `delete lotes("${lot.nombre}")`,
            ...judged([lotDeleteProblem(records, lot, "table")]),
            writes: ["lotes"],
          },
          () => user.client.from("lotes").delete().eq("id", lot.id),
        );
      const name = `Lote ${tag}-${next()}`;
      return api(
        {
          said: `update lotes("${lot.nombre}" → "${name}")`,
          expect: "valid",
          writes: ["lotes"],
        },
        () =>
          user.client.from("lotes").update({ nombre: name }).eq("id", lot.id),
      );
    },
  ),
);

const repaymentByHand = fc
  .record({
    n: choice,
    how: fc.constantFrom(
      "rpc above",
      "rpc NaN",
      "insert within",
      "insert above",
    ),
  })
  .map((p) =>
    step(
      `API ${p.how} repayment of loan #${p.n}`,
      async ({ user, records }) => {
        const owed = pick(records.loans, p.n);
        if (!owed) return null;
        const left = Number(owed.monto_pendiente);
        const above = left + 50_000;
        const within = Math.max(1, Math.floor(left / 2));
        if (p.how.startsWith("rpc")) {
          const amount = p.how === "rpc NaN" ? "NaN" : above;
          return api(
            {
              said: `rpc add_loan_payment(loan of ${owed.monto_original} with ${left} left, ${amount})`,
              expect: "invalid",
              breaks:
                p.how === "rpc NaN"
                  ? "R12 a repayment of NaN"
                  : `R10 a repayment of ${above} on a balance of ${left}`,
              writes: ["loan_payments"],
            },
            () =>
              user.client.rpc("add_loan_payment", {
                p_id: crypto.randomUUID(),
                p_loan_id: owed.id,
                p_fecha: records.today,
                p_monto: amount,
                p_payroll_id: null,
              }),
          );
        }
        const amount = p.how === "insert within" ? within : above;
        return api(
          {
            said: `insert loan_payments(loan of ${owed.monto_original} with ${left} left, ${amount})`,
            ...judged([
              amount > left
                ? `R10 a repayment of ${amount} on a balance of ${left}`
                : null,
            ]),
            writes: ["loan_payments"],
          },
          () =>
            user.client.from("loan_payments").insert({
              loan_id: owed.id,
              fecha: records.today,
              monto: amount,
            }),
        );
      },
    ),
  );

const raisedBalance = choice.map((n) =>
  step(`API raise the balance of loan #${n}`, async ({ user, records }) => {
    const owed = pick(records.loans, n);
    if (!owed) return null;
    const raised = Number(owed.monto_original) + 50_000;
    return api(
      {
        said: `update loans(loan of ${owed.monto_original}, monto_pendiente ${raised})`,
        expect: "invalid",
        breaks: `R10 a balance of ${raised} on a loan of ${owed.monto_original}`,
        writes: ["loans"],
      },
      () =>
        user.client
          .from("loans")
          .update({ monto_pendiente: raised })
          .eq("id", owed.id),
    );
  }),
);

const foreignEmployee = fc
  .record({
    whose: fc.constantFrom("otherFarm", "otherAccount"),
    payroll: fc.boolean(),
  })
  .map((p) =>
    step(
      `API ${p.payroll ? "payroll payment" : "loan"} for an employee of ${p.whose}`,
      async ({ user, farm, records, foreign }) => {
        const employee =
          foreign[p.whose as "otherFarm" | "otherAccount"].employee;
        const said = `insert ${p.payroll ? "payroll_payments" : "loans"}(employee of ${p.whose === "otherFarm" ? "another farm" : "another account"})`;
        const outcome = {
          said,
          expect: "invalid" as const,
          breaks: "R11 an employee of another farm",
          writes: [p.payroll ? "payroll_payments" : "loans"],
        };
        return api(outcome, () =>
          p.payroll
            ? user.client.from("payroll_payments").insert({
                hacienda_id: farm,
                personnel_id: employee,
                periodo: "x",
                fecha_pago: records.today,
                salario_base_cop: 100_000,
                abono_prestamo: 0,
              })
            : user.client.from("loans").insert({
                hacienda_id: farm,
                personnel_id: employee,
                fecha: records.today,
                monto_original: 100_000,
                monto_pendiente: 100_000,
              }),
        );
      },
    ),
  );

const zeroExpense = fc
  .constantFrom("pesos 0", "dollars 0", "pesos 100")
  .map((what) =>
    step(
      `API expense of ${what} without an original amount`,
      async ({ user, farm, records }) => {
        const cop = what === "pesos 100" ? 100 : 0;
        return api(
          {
            said: `insert expenses(amount_original null, amount_cop ${cop}${what === "dollars 0" ? ", amount_usd 0" : ""})`,
            ...judged([cop > 0 ? null : "R12 an expense of 0"]),
            writes: ["expenses"],
          },
          () =>
            user.client.from("expenses").insert({
              hacienda_id: farm,
              date: records.today,
              description: "Vacuna",
              amount_original: null,
              amount_cop: cop,
              ...(what === "dollars 0" ? { amount_usd: 0 } : {}),
            }),
        );
      },
    ),
  );

const dashboardAt = fc
  .constantFrom("2027-06-01", "1990-01-01", "+30")
  .map((at) =>
    step(
      `API reproduction_get_dashboard as of ${at}`,
      async ({ user, farm, records }) => {
        const day = at === "+30" ? addDays(records.today, 30) : at;
        return api(
          {
            said: `rpc reproduction_get_dashboard(p_today ${day})`,
            expect: "either",
            figures: ["reproduction"],
          },
          () =>
            user.client.rpc("reproduction_get_dashboard", {
              p_include_closed: true,
              p_hacienda_id: farm,
              p_today: day,
            }),
        );
      },
    ),
  );

const sale = fc
  .record({
    liters: fc.constantFrom<number | string>(100, "0.4"),
    price: fc.constantFrom<number | string>(0.5, "NaN"),
  })
  .map((p) =>
    step(
      `API milk sale of ${p.liters} L at ${p.price}`,
      async ({ user, farm, records }) =>
        api(
          {
            said: `insert sales(${p.liters} L at ${p.price} USD)`,
            ...judged([
              p.liters === "0.4"
                ? "R15 0.4 litres where whole litres go"
                : null,
              p.price === "NaN" ? "R12 a price of NaN" : null,
            ]),
            writes: ["sales"],
          },
          () =>
            user.client.from("sales").insert({
              hacienda_id: farm,
              fecha_inicio: addDays(records.today, -7),
              fecha_cierre: records.today,
              litros: p.liters,
              precio_usd: p.price,
            }),
        ),
    ),
  );

const moveOnDay = fc
  .record({ n: choice, lot: choice, when: relativeDay })
  .map((p) =>
    step(
      `API move_animals_to_lote of animal #${p.n} to lot #${p.lot} ${showRelativeDay(p.when)}`,
      async ({ user, farm, records }) => {
        const animal = pick(records.animals, p.n);
        const lot = pick(records.lots, p.lot);
        if (
          !animal ||
          !lot ||
          animal.current_lote_id === lot.id ||
          animal.status !== "activo"
        )
          return null;
        const day = dayOf(p.when, records.today, animal.start_date);
        return api(
          {
            said: `rpc move_animals_to_lote(${who(animal)} → "${lot.nombre}", ${day})`,
            ...judged([lifeProblem(animal, day, records.today)]),
            writes: ["animals"],
            countsMayFall: true,
          },
          () =>
            user.client.rpc("move_animals_to_lote", {
              p_animal_ids: [animal.id],
              p_lote_id: lot.id,
              p_hacienda_id: farm,
              p_date: day,
              p_source_module: "inventory",
            }),
        );
      },
    ),
  );

const cebaWeighing = fc
  .record({ n: choice, when: relativeDay, weight: fc.constantFrom(0, -5, 280) })
  .map((p) =>
    step(
      `API insert fattening weighing of animal #${p.n} ${showRelativeDay(p.when)}: ${p.weight} kg`,
      async ({ user, farm, records }) => {
        const animal = pick(records.ceba, p.n);
        if (!animal) return null;
        const day = dayOf(p.when, records.today, animal.entry_date);
        return api(
          {
            said: `insert ceba_weighings(${animal.tag_number} [from ${animal.entry_date}], ${day}, ${p.weight} kg)`,
            ...judged([
              p.weight > 0 ? null : `R3 a weighing of ${p.weight} kg`,
              cebaDayProblem(animal, day, records.today),
            ]),
            writes: ["ceba_weighings"],
          },
          () =>
            user.client.from("ceba_weighings").insert({
              hacienda_id: farm,
              animal_id: animal.id,
              date: day,
              weight: p.weight,
            }),
        );
      },
    ),
  );

export const directSteps: {
  weight: number;
  arbitrary: fc.Arbitrary<HistoryStep>;
}[] = [
  { weight: 2, arbitrary: death },
  { weight: 1, arbitrary: saleAhead },
  { weight: 2, arbitrary: milkWeighing },
  { weight: 2, arbitrary: lactation },
  { weight: 1, arbitrary: birthOfGoneMother },
  { weight: 1, arbitrary: countedFraction },
  { weight: 1, arbitrary: movementDelete },
  { weight: 1, arbitrary: lotByHand },
  { weight: 2, arbitrary: repaymentByHand },
  { weight: 1, arbitrary: raisedBalance },
  { weight: 1, arbitrary: foreignEmployee },
  { weight: 1, arbitrary: zeroExpense },
  { weight: 1, arbitrary: dashboardAt },
  { weight: 1, arbitrary: sale },
  { weight: 1, arbitrary: moveOnDay },
  { weight: 1, arbitrary: cebaWeighing },
];
