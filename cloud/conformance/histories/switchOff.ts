// Switching a rule's keeper off, to watch the random histories find its case:
//   CORRALIX_HISTORY_SWITCH_OFF="trigger:inventory_movements.inventory_movements_check,constraint:loans.loans_balance_check"
// disables each named trigger and drops each named constraint or unique index
// (`index:milk_lactation_periods.milk_lactation_periods_one_active`) of the throwaway cloud's
// database, as its owner, right after the cloud starts.
import { psqlOn, type FarmCloud } from "../farmCloud";

const IDENTIFIER = /^[a-z_][a-z0-9_]*$/;

export interface SwitchedOff {
  kind: "trigger" | "constraint" | "index";
  table: string;
  name: string;
}

/** The keepers the setting names; a malformed entry stops the run rather than being ignored. */
export function parseSwitchOff(setting: string | undefined): SwitchedOff[] {
  return (setting ?? "")
    .split(",")
    .map((entry) => entry.trim())
    .filter(Boolean)
    .map((entry) => {
      const match = /^(trigger|constraint|index):([^.]+)\.(.+)$/.exec(entry);
      if (!match || !IDENTIFIER.test(match[2]) || !IDENTIFIER.test(match[3]))
        throw new Error(
          `CORRALIX_HISTORY_SWITCH_OFF: "${entry}" is not trigger:, constraint: or index:table.name`,
        );
      return {
        kind: match[1] as SwitchedOff["kind"],
        table: match[2],
        name: match[3],
      };
    });
}

export function switchOff(
  cloud: FarmCloud,
  keepers: readonly SwitchedOff[],
): void {
  for (const k of keepers)
    psqlOn(
      cloud,
      k.kind === "trigger"
        ? `alter table public.${k.table} disable trigger ${k.name}`
        : k.kind === "constraint"
          ? `alter table public.${k.table} drop constraint ${k.name}`
          : `drop index public.${k.name}`,
    );
}
