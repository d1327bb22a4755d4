// The instant every farm's today is reckoned from in the throwaway cloud (the test seam of the
// database), so a history and its replay see the same dates.
import { psqlOn, type FarmCloud } from '../farmCloud';

export function fixFarmClock(cloud: FarmCloud, at: string): void {
  if (Number.isNaN(Date.parse(at))) throw new Error(`not an instant: ${at}`);
  psqlOn(
    cloud,
    `insert into public.farm_day_clock (id, fixed_now) values (true, '${at}'::timestamptz)
     on conflict (id) do update set fixed_now = excluded.fixed_now`,
  );
}
