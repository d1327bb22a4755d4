// The plan of one random farm: how many of each thing, the values typed, and where in time each
// dated thing falls. Dates are not drawn freely: each is a point (`Share`, thousandths) within the
// span its rules allow (an animal's life, a lactation, a stay in the fattening pens), which the
// builder turns into a day once it knows the span. So every farm keeps the farm's rules, and the
// edges (an event on the birth day or on the death day) come up as often as the middle.
import fc from "fast-check";

/** The first and last day any record of a random farm may carry: long before the farm's today. */
export const FIRST_DAY = "2019-01-01";
export const LAST_DAY = "2026-02-28";

/** A point within a span of days: 0 is its first day, 1000 its last. */
export type Share = number;
const shares = fc.oneof(
  fc.constantFrom(0, 1000),
  fc.integer({ min: 0, max: 1000 }),
);

const texts = fc.oneof(
  fc.constantFrom(
    "",
    "Ñandú",
    "línea\nnueva",
    '"comillas"',
    " espacios ",
    "búfala 🐃",
    "o'brien",
    "100%",
  ),
  fc.string({ minLength: 1, maxLength: 10 }),
);
/** Texts a form requires: never empty. */
const filled = texts.map((t) => (t.trim() === "" ? `t${t}x` : t));
const names = fc
  .string({ minLength: 1, maxLength: 8 })
  .map((s) => `N ${s.trim() || "x"}`);
const orNull = <T>(arb: fc.Arbitrary<T>) => fc.option(arb, { nil: null });
/** Money a screen requires above zero. */
const amounts = fc.oneof(
  fc.constantFrom(0.01, 1, 12.5, 1250000, 99999.99),
  fc.integer({ min: 1, max: 5000 }),
);
/** Prices that may be zero. */
const prices = fc.oneof(fc.constant(0), amounts);
/** A milking: 0 to 99 L in tenths. */
const liters = fc.oneof(
  fc.constantFrom(0, 0.1, 6.5, 25.7, 99),
  fc.integer({ min: 1, max: 40 }),
);
/** A weight or a quantity above zero. */
const positive = fc.oneof(
  fc.constantFrom(0.5, 1, 3, 12.25),
  fc.integer({ min: 1, max: 40 }),
);
const hours = orNull(fc.constantFrom("06:00:00", "08:30:00", "23:59:00"));
const sexes = fc.constantFrom("hembra", "macho");
const species = fc.constantFrom("vacuno", "bufalo");

/** The plan of one farm. */
export const farmPlans = fc.record({
  lotes: fc.uniqueArray(names, { minLength: 1, maxLength: 3 }),
  animals: fc.array(
    fc.record({
      sex: sexes,
      type: species,
      name: orNull(texts),
      // Within the span (or the mother's life, for a calf of the herd); null: not known.
      born: orNull(shares),
      weight: orNull(positive),
      tags: fc.uniqueArray(
        fc
          .string({ minLength: 1, maxLength: 6 })
          .filter((s) => s.trim() !== ""),
        { maxLength: 2 },
      ),
      tagType: orNull(fc.constantFrom("chip", "arete", "")),
      withMother: fc.boolean(),
      // Within the animal's life: the day it died, recorded after everything else of it.
      dies: orNull(shares),
      deathNotes: orNull(texts),
    }),
    { minLength: 1, maxLength: 6 },
  ),
  movements: fc.array(
    fc.record({
      date: shares,
      quantity: fc.integer({ min: 1, max: 30 }),
      owner: fc.constantFrom("Propias", "Terval", "Socio ñ"),
      exit: fc.boolean(),
      weight: orNull(positive),
      observation: orNull(texts),
    }),
    { maxLength: 4 },
  ),
  lactation: orNull(
    fc.record({
      calving: shares,
      dried: orNull(shares),
      notes: orNull(texts),
      weighings: fc.array(
        fc
          .record({
            at: shares,
            am: orNull(liters),
            pm: orNull(liters),
            notes: orNull(texts),
            calf: fc.constantFrom(
              "pequeno",
              "mediano",
              "grande",
              "sin_becerro",
            ),
            double: fc.boolean(),
          })
          // A weighing of no milk is no weighing.
          .filter((w) => (w.am ?? 0) + (w.pm ?? 0) > 0),
        { maxLength: 4 },
      ),
    }),
  ),
  categories: fc.uniqueArray(names, { maxLength: 2 }),
  cebaLots: fc.array(
    fc.record({ target: orNull(positive), text: orNull(texts) }),
    { minLength: 1, maxLength: 2 },
  ),
  ceba: fc.array(
    fc.record({
      entry: shares,
      weight: positive,
      age: orNull(fc.integer({ min: 0, max: 30 })),
      notes: orNull(texts),
      // Within the stay, which ends at the exit when there is one.
      weighed: fc.array(fc.record({ at: shares, weight: positive }), {
        maxLength: 2,
      }),
      health: fc.array(
        fc.record({
          at: shares,
          type: fc.constantFrom("vacuna", "tratamiento", "desparasitacion"),
          product: filled,
          dose: orNull(texts),
          withdrawal: orNull(fc.integer({ min: 1, max: 60 })),
          // A plan, not an event: it may lie ahead of today.
          nextDue: orNull(fc.constantFrom("2026-03-01", "2027-06-30")),
        }),
        { maxLength: 2 },
      ),
      moved: orNull(shares),
      exit: orNull(
        fc.record({
          at: shares,
          sold: fc.boolean(),
          weight: positive,
          reason: orNull(texts),
        }),
      ),
    }),
    { maxLength: 3 },
  ),
  sales: fc.array(
    fc.record({
      from: shares,
      litros: fc.integer({ min: 1, max: 100000 }),
      cop: prices,
      usd: prices,
      bcv: orNull(prices),
    }),
    { maxLength: 3 },
  ),
  buyers: fc.array(
    fc.record({
      name: names,
      price: prices,
      pct: fc.integer({ min: 0, max: 100 }),
    }),
    { maxLength: 2 },
  ),
  expenses: fc.array(
    fc.record({ date: shares, amount: amounts, text: filled }),
    { maxLength: 3 },
  ),
  people: fc.array(
    fc.record({
      name: names,
      salary: fc.oneof(fc.constant(0), amounts),
      started: shares,
      loan: orNull(
        fc.record({
          amount: amounts,
          // Thousandths of the balance each repayment takes: never more than is left.
          repaid: fc.array(fc.integer({ min: 1, max: 1000 }), {
            maxLength: 2,
          }),
        }),
      ),
      paid: fc.array(
        fc.record({
          at: shares,
          daysOff: fc.integer({ min: 0, max: 15 }),
          deduct: fc.integer({ min: 0, max: 1000 }),
          notes: texts,
        }),
        { maxLength: 2 },
      ),
    }),
    { maxLength: 2 },
  ),
  plan: fc.constantFrom("none", "drawn", "without bounds"),
  pastures: fc.array(fc.record({ name: names, area: orNull(amounts) }), {
    maxLength: 2,
  }),
  supplies: fc.array(
    fc.record({
      name: names,
      quantity: fc.oneof(fc.constant(0), amounts),
      cost: orNull(prices),
      moved: orNull(positive),
      expiry: orNull(fc.constantFrom("2024-05-31", "2027-01-01")),
    }),
    { maxLength: 2 },
  ),
  documents: fc.array(fc.record({ title: names, type: texts }), {
    maxLength: 2,
  }),
  notes: fc.array(
    fc.record({
      day: shares,
      title: texts,
      time: hours,
      duration: orNull(fc.integer({ min: 1, max: 600 })),
    }),
    { maxLength: 3 },
  ),
  activities: fc.array(
    fc.record({ title: texts, done: fc.boolean(), notes: orNull(texts) }),
    { maxLength: 2 },
  ),
  treatments: fc.array(
    fc.record({
      date: shares,
      medicine: texts,
      next: orNull(fc.constantFrom("2025-01-01", "2027-03-15")),
      checked: orNull(fc.boolean()),
    }),
    { maxLength: 2 },
  ),
  presets: fc.array(fc.record({ name: names, shared: fc.boolean() }), {
    maxLength: 2,
  }),
  births: fc.array(
    fc.record({
      at: shares,
      sex: sexes,
      observation: texts,
      named: fc.boolean(),
    }),
    { maxLength: 2 },
  ),
  // What follows the last calving on the mother's open cycle, in date order.
  reproduction: fc.array(
    fc.record({
      at: shares,
      type: fc.constantFrom("heat", "service", "pregnancy_check", "cycle_note"),
      mode: fc.constantFrom("natural", "ia", "te", "fiv"),
      result: fc.constantFrom("positive", "negative", "inconclusive"),
      notes: orNull(texts),
    }),
    { maxLength: 3 },
  ),
  pregnancy: orNull(
    fc.record({ at: shares, sire: orNull(texts), notes: orNull(texts) }),
  ),
  palpations: fc.array(
    fc.record({
      at: shares,
      pregnant: fc.boolean(),
      months: orNull(fc.integer({ min: 1, max: 10 })),
      notes: orNull(texts),
    }),
    { maxLength: 2 },
  ),
  reproductionConfig: orNull(
    fc.record({
      vacuno: fc.integer({ min: 20, max: 180 }),
      bufala: fc.integer({ min: 20, max: 180 }),
      estrus: fc.integer({ min: 10, max: 40 }),
      firstCheck: fc.integer({ min: 15, max: 90 }),
      recheck: fc.integer({ min: 30, max: 120 }),
      window: fc.integer({ min: 7, max: 180 }),
    }),
  ),
  breed: orNull(
    fc.record({
      name: fc.constantFrom("Gyr", "Holstein", "Murrah"),
      pct: fc.integer({ min: 1, max: 100 }),
    }),
  ),
  markers: fc.array(
    fc.record({
      title: names,
      text: orNull(texts),
      day: orNull(shares),
    }),
    { maxLength: 2 },
  ),
  cases: fc.array(
    fc.record({
      start: shares,
      diagnosis: texts,
      days: fc.constantFrom(1, 5, 30, 365),
      // A case saved before its medicines were filled in stores an empty list; one written by
      // another client may hold an entry that is no medicine.
      medicines: fc.constantFrom("some", "none", "odd"),
      given: fc.array(fc.boolean(), { minLength: 1, maxLength: 2 }),
    }),
    { maxLength: 2 },
  ),
  modules: fc.uniqueArray(fc.constantFrom("ceba", "potreros", "insumos"), {
    maxLength: 2,
  }),
});

export type FarmPlan =
  typeof farmPlans extends fc.Arbitrary<infer T> ? T : never;
