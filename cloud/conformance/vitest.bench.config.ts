import { defineConfig } from "vitest/config";
import { pageAlias } from "../../web/build/pageAlias";

// Benchmarks against a throwaway local cloud; they print figures only.
export default defineConfig({
  resolve: { alias: pageAlias },
  test: {
    include: ["*.bench.ts"],
    testTimeout: 900_000,
    // A keep-alive connection the gateway closed while the farm was seeded is opened again.
    setupFiles: ["./resendUnsentRequests.ts"],
    hookTimeout: 300_000,
  },
});
