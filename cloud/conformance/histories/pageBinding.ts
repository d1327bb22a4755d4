// Points the page's own services at one account and one of its farms, as the farm context does
// when a user picks a farm: the remembered active farm, the farm list's state, the farm's zone.
import {
  setHaciendasLoadState,
  writeActiveHaciendaId,
} from "../../../web/core/serviceContext";
import { clearAnimalCache } from "../../../web/core/animals/animalService";
import { setFarmTimeZone } from "../../../web/platform/bridge/dates";
import { usePageClient } from "./pageSupabase";
import type { TrackedUser } from "./trackedClient";

export function bindPage(
  user: TrackedUser,
  farm: string,
  timeZone: string,
): void {
  usePageClient(user.client);
  setHaciendasLoadState("populated");
  writeActiveHaciendaId(user.userId, farm);
  setFarmTimeZone(timeZone);
  clearAnimalCache();
}
