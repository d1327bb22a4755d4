// The instant every farm's today is reckoned from in the throwaway cloud (the test seam of the
// database), so a history and its replay see the same dates.
import { psqlOn, type FarmCloud } from "../farmCloud";
import type { OwnerSession } from "./ownerSession";

export function fixFarmClock(cloud: FarmCloud, at: string): void {
  if (Number.isNaN(Date.parse(at))) throw new Error(`not an instant: ${at}`);
  psqlOn(
    cloud,
    `insert into public.farm_day_clock (id, fixed_now) values (true, '${at}'::timestamptz)
     on conflict (id) do update set fixed_now = excluded.fixed_now`,
  );
}

/** The same, through the owner's session a run already holds open. */
export async function setFarmClock(
  session: OwnerSession,
  at: string,
): Promise<void> {
  if (Number.isNaN(Date.parse(at))) throw new Error(`not an instant: ${at}`);
  await session.query(
    `update public.farm_day_clock set fixed_now = '${new Date(at).toISOString()}'::timestamptz where id`,
  );
}
