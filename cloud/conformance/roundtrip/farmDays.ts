// Days of a random farm as numbers: day 0 is the first day a record may carry, and a share of a
// span (thousandths) becomes the day it points at.
import { FIRST_DAY, LAST_DAY, type Share } from "./farmPlan";

const DAY_MS = 86_400_000;
const first = Date.parse(`${FIRST_DAY}T00:00:00Z`);

/** The number of the last day a record may carry. */
export const LAST = Math.round(
  (Date.parse(`${LAST_DAY}T00:00:00Z`) - first) / DAY_MS,
);

/** The day `share` points at within `from`…`to`, both ends included. */
export const within = (from: number, to: number, share: Share) =>
  from + Math.round(((to - from) * share) / 1000);

/** The day as the database writes it: yyyy-mm-dd. */
export const dayText = (day: number) =>
  new Date(first + day * DAY_MS).toISOString().slice(0, 10);
