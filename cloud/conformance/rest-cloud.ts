// A throwaway gateway for the /rest/v1 suites, with their test-only tables applied.
import { fileURLToPath } from "node:url";
import { startCloud, type Cloud } from "./throwaway";

const fixtures = fileURLToPath(new URL("./rest-fixtures", import.meta.url));

export function startRestCloud(extraFlags: string[] = []): Promise<Cloud> {
  return startCloud([
    "--email-confirmation",
    "off",
    "--extra-migrations",
    fixtures,
    ...extraFlags,
  ]);
}
