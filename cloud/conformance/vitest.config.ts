import { defineConfig } from "vitest/config";
import { pageAlias } from "../../web/build/pageAlias";

// Each file starts its own throwaway gateway; a slow machine gets time for that.
export default defineConfig({
  // The page's services are tested here too; they import each other through its alias.
  resolve: { alias: pageAlias },
  test: {
    testTimeout: 30_000,
    hookTimeout: 60_000,
    // Screens rendered here wait on what the user would see, with the page units' bound.
    setupFiles: ["./resendUnsentRequests.ts", "../../web/build/unitTestSetup.ts"],
  },
});
