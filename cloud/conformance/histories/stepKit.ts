// Small pieces the steps share: dates around the farm's today or an animal's first day, picking
// a record by a generated number, and running a page call or an API request to an outcome.
import fc from "fast-check";
import type { AnimalRow } from "./farmRows";
import type { Outcome } from "./historyRun";

/** The values an arbitrary generates. */
export type Of<A> = A extends fc.Arbitrary<infer T> ? T : never;

export function addDays(iso: string, days: number): string {
  const d = new Date(`${iso}T12:00:00Z`);
  d.setUTCDate(d.getUTCDate() + days);
  return d.toISOString().slice(0, 10);
}

/** A day relative to the farm's today, or to the first day of the record the step picks. */
export interface RelativeDay {
  from: "today" | "start";
  days: number;
}

/** Mostly days the rules allow, sometimes tomorrow and later, sometimes before the start. */
export const relativeDay: fc.Arbitrary<RelativeDay> = fc.oneof(
  {
    weight: 5,
    arbitrary: fc
      .integer({ min: -90, max: 0 })
      .map((days) => ({ from: "today" as const, days })),
  },
  {
    weight: 3,
    arbitrary: fc
      .integer({ min: 0, max: 40 })
      .map((days) => ({ from: "start" as const, days })),
  },
  {
    weight: 1,
    arbitrary: fc
      .integer({ min: 1, max: 20 })
      .map((days) => ({ from: "today" as const, days })),
  },
  {
    weight: 1,
    arbitrary: fc
      .integer({ min: -20, max: -1 })
      .map((days) => ({ from: "start" as const, days })),
  },
);

export function showRelativeDay(day: RelativeDay): string {
  const sign = day.days < 0 ? "" : "+";
  return `${day.from === "today" ? "today" : "start"}${sign}${day.days}`;
}

/**
 * The calendar day a relative day names: `start` counts from the record's first day, or from
 * today without one.
 */
export function dayOf(
  day: RelativeDay,
  today: string,
  start: string | null | undefined,
): string {
  return addDays(day.from === "start" && start ? start : today, day.days);
}

/** The n-th record of a list, round the list; none when it is empty. */
export function pick<T>(list: readonly T[], n: number): T | undefined {
  return list.length === 0 ? undefined : list[n % list.length];
}

/**
 * How a dated fact of an animal on `day` breaks the rules of dates, or null when it does not.
 * `fromBirth`: a fact a farmer reports of an arriving animal's past (a lactation's start), held
 * to the birth alone, never to the entry.
 */
export function lifeProblem(
  animal: AnimalRow,
  day: string,
  today: string,
  fromBirth = false,
): string | null {
  if (day > today) return `R2 ${animal.code} on ${day}, after today ${today}`;
  const start = fromBirth ? animal.birth_date : animal.start_date;
  if (start && day < start)
    return `R1 ${animal.code} on ${day}, before its birth or entry ${start}`;
  if (animal.end_date && day > animal.end_date)
    return `R1 ${animal.code} on ${day}, after its exit or death ${animal.end_date}`;
  return null;
}

/** An animal as a history line names it. */
export function who(animal: AnimalRow): string {
  const life = [
    animal.start_date ? `from ${animal.start_date}` : null,
    animal.end_date ? `${animal.status} ${animal.end_date}` : null,
  ]
    .filter(Boolean)
    .join(", ");
  return `${animal.code} [${animal.sex}${life ? `, ${life}` : ""}]`;
}

type Judged = Omit<Outcome, "error">;

/** Runs one of the page's own calls: refused when it throws. */
export async function page(
  outcome: Judged,
  call: () => Promise<unknown>,
): Promise<Outcome> {
  try {
    await call();
    return outcome;
  } catch (error) {
    return { ...outcome, error };
  }
}

/** Sends one request of the API: refused when it answers an error. */
export async function api(
  outcome: Judged,
  request: () => PromiseLike<{ error: unknown }>,
): Promise<Outcome> {
  const { error } = await request();
  return error ? { ...outcome, error } : outcome;
}

/** The first of the problems, as an invalid write's `breaks`; valid when there are none. */
export function judged(
  problems: readonly (string | null | undefined)[],
): Pick<Outcome, "expect" | "breaks"> {
  const found = problems.find((p): p is string => Boolean(p));
  return found ? { expect: "invalid", breaks: found } : { expect: "valid" };
}
