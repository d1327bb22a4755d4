// @vitest-environment jsdom
// The spreadsheet export settings, stored by the page's own service in the user's settings row.
import {
  afterAll,
  beforeAll,
  beforeEach,
  describe,
  expect,
  it,
  vi,
} from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock("../../web/core/supabase", () => ({
  get supabase() {
    return active.client;
  },
}));

import {
  DEFAULT_SHEETS_CONFIG,
  loadSheetsConfig,
  saveSheetsConfig,
} from "../../web/data/sheets/sheetsConfig";

let cloud: FarmCloud | null = null;
let ana: FarmUser;

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (cloud) ana = await newFarmUser(cloud, "ana");
}, 120_000);
afterAll(async () => cloud?.stop());
beforeEach(() => {
  active.client = ana?.client;
});

describe.skipIf(!cloudBinary())(
  "the spreadsheet settings against the local cloud",
  () => {
    it("a user without a row gets the defaults", async () => {
      expect(await loadSheetsConfig()).toEqual(DEFAULT_SHEETS_CONFIG);
    });

    it("a save stores the bare id and default names, and leaves the dashboard settings as they were", async () => {
      const dashboard = { mode: "lecheria", layers: { alerts: true } };
      await must(
        ana.client
          .from("user_settings")
          .upsert({ user_id: ana.userId, situation_room_config: dashboard }),
      );
      const saved = await saveSheetsConfig({
        ...DEFAULT_SHEETS_CONFIG,
        enabled: true,
        spreadsheetId:
          " https://docs.google.com/spreadsheets/d/1AbC-d_E9/edit#gid=0 ",
        sheetFinanzas: "   ",
        sheetNomina: " Pagos ",
      });
      const expected = {
        ...DEFAULT_SHEETS_CONFIG,
        enabled: true,
        spreadsheetId: "1AbC-d_E9",
        sheetNomina: "Pagos",
      };
      expect(saved).toEqual(expected);
      const [row] = await must(
        ana.client
          .from("user_settings")
          .select("google_sheets_config, situation_room_config")
          .eq("user_id", ana.userId),
      );
      expect(row).toEqual({
        google_sheets_config: expected,
        situation_room_config: dashboard,
      });
      expect(await loadSheetsConfig()).toEqual(expected);
    });

    it("a bad id is refused before anything is stored", async () => {
      const before = await loadSheetsConfig();
      await expect(
        saveSheetsConfig({ ...before, spreadsheetId: "../evil?x=1" }),
      ).rejects.toThrow(/solo puede tener letras/);
      expect(await loadSheetsConfig()).toEqual(before);
    });

    it("a failed read is raised, not taken as no settings", async () => {
      ana.offline.value = true;
      try {
        await expect(loadSheetsConfig()).rejects.toBeTruthy();
      } finally {
        ana.offline.value = false;
      }
    });
  },
);
