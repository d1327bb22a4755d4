import { defineConfig } from "vitest/config";

// Each file starts its own throwaway gateway; a slow machine gets time for that.
export default defineConfig({
  test: { testTimeout: 30_000, hookTimeout: 60_000 },
});
