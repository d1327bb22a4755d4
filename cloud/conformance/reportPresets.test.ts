// @vitest-environment jsdom
// Report presets through the gateway with the page's own preset service and bar: who sees, shares
// and deletes which preset is decided by the server.
import { render, screen, waitFor } from "@testing-library/react";
import { createElement } from "react";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  proveAddress,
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
  deleteReportPreset,
  listReportPresets,
  PRESETS_NOT_ENABLED,
  saveReportPreset,
  type PresetConfig,
} from "../../web/reports/presets/presetService";
import { ReportPresetBar } from "../../web/reports/presets/ReportPresetBar";
import {
  ReportContexts,
  testFarm,
} from "../../web/reports/testing/reportContexts";

let cloud: FarmCloud | null = null;
let owner: FarmUser;
let member: FarmUser;
let farm = "";

const config: PresetConfig = {
  columnConfig: [{ key: "code", header: "Código", enabled: true, order: 0 }],
  selectedIds: [],
  mode: "filtered",
  format: "xlsx",
};

const as = (user: FarmUser) => {
  active.client = user.client;
};

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (!cloud) return;
  [owner, member] = await Promise.all([
    newFarmUser(cloud, "duena"),
    newFarmUser(cloud, "capataz"),
  ]);
  farm = await must(
    owner.client.rpc("create_hacienda_with_check", {
      p_nombre: "La Esperanza",
    }),
  );
  const account = await must(owner.client.rpc("bootstrap_my_account"));
  const roles = await must(
    owner.client.from("roles").select("id, name").eq("account_id", account),
  );
  const role = (roles as { id: string; name: string }[]).find(
    (r) => r.name !== "Owner",
  )!;
  await proveAddress(cloud, member);
  const { data: me } = await member.client.auth.getUser();
  const [row] = await must(
    owner.client
      .from("account_members")
      .insert({
        account_id: account,
        role_id: role.id,
        invited_email: me.user!.email,
        status: "active",
      })
      .select("id"),
  );
  await must(
    owner.client
      .from("member_hacienda_access")
      .insert({ member_id: (row as { id: string }).id, hacienda_id: farm }),
  );
});
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())("report presets through the gateway", () => {
  let shared = "";

  it("saves the owner's private and shared presets and lists them with their owner", async () => {
    as(owner);
    const mine = await saveReportPreset(
      "inventory",
      "  Mensual  ",
      config,
      farm,
      false,
    );
    expect(mine).toMatchObject({
      name: "Mensual",
      is_shared: false,
      owner_user_id: owner.userId,
      hacienda_id: farm,
    });
    shared = (
      await saveReportPreset(
        "inventory",
        "Para todos",
        { ...config, selectedIds: ["a1"] },
        farm,
        true,
      )
    ).id;
    const { available, presets } = await listReportPresets("inventory", farm);
    expect(available).toBe(true);
    expect(presets.map((p) => [p.name, p.is_shared])).toEqual([
      ["Para todos", true],
      ["Mensual", false],
    ]);
    expect(presets[0].config.selectedIds).toEqual(["a1"]);
    // Another report's list is its own.
    expect((await listReportPresets("ceba", farm)).presets).toEqual([]);
  });

  it("shows a member the farm's shared presets, not the owner's private ones", async () => {
    as(member);
    await saveReportPreset("inventory", "Mío", config, farm, false);
    const { presets } = await listReportPresets("inventory", farm);
    expect(presets.map((p) => [p.name, p.is_shared, p.owner_user_id])).toEqual([
      ["Para todos", true, owner.userId],
      ["Mío", false, member.userId],
    ]);
  });

  it("refuses a member's shared save and another author's delete", async () => {
    as(member);
    const share = await member.client.rpc("save_report_preset", {
      p_module: "inventory",
      p_name: "Compartido",
      p_config: config,
      p_hacienda_id: farm,
      p_is_shared: true,
    });
    expect(share.error).toMatchObject({
      code: "42501",
      message:
        "Sólo el propietario de la hacienda puede crear presets compartidos",
    });
    await expect(deleteReportPreset(shared)).rejects.toMatchObject({
      code: "P0002",
    });
    // Nor by table: the row rules stand behind the functions.
    const byTable = await member.client
      .from("report_presets")
      .delete()
      .eq("id", shared)
      .select();
    expect(byTable.data ?? []).toEqual([]);
    const stranger = await newFarmUser(cloud!, "vecino");
    as(stranger);
    expect((await listReportPresets("inventory", farm)).presets).toEqual([]);
    await expect(
      saveReportPreset("inventory", "x", config, farm, false),
    ).rejects.toMatchObject({ code: "42501" });
    as(owner);
    expect((await listReportPresets("inventory", farm)).presets).toHaveLength(
      2,
    );
    await deleteReportPreset(shared);
    expect(
      (await listReportPresets("inventory", farm)).presets.map((p) => p.name),
    ).toEqual(["Mensual"]);
  });

  it("hides the bar and says the functions are missing on a database without them", async () => {
    // The gateway's own answer for functions it does not have.
    const renamed = {
      rpc: (fn: string, args: Record<string, unknown>) =>
        owner.client.rpc(`${fn}_absent`, args),
    };
    active.client = renamed;
    expect(await listReportPresets("inventory", farm)).toEqual({
      available: false,
      presets: [],
    });
    await expect(
      saveReportPreset("inventory", "x", config, farm, true),
    ).rejects.toThrow(PRESETS_NOT_ENABLED);
    await expect(deleteReportPreset(shared)).rejects.toThrow(
      PRESETS_NOT_ENABLED,
    );
    const { container } = render(
      createElement(
        ReportContexts,
        {
          user: { id: owner.userId },
          farm: testFarm({ id: farm, user_id: owner.userId }),
        },
        createElement(ReportPresetBar, {
          moduleId: "inventory",
          columnConfig: [],
          selectedIds: new Set<string>(),
          mode: "filtered",
          format: "pdf",
          onApply: () => {},
        }),
      ),
    );
    await waitFor(() => expect(container.textContent).toBe(""));
    as(owner);
    const shown = render(
      createElement(
        ReportContexts,
        {
          user: { id: owner.userId },
          farm: testFarm({ id: farm, user_id: owner.userId }),
        },
        createElement(ReportPresetBar, {
          moduleId: "inventory",
          columnConfig: [],
          selectedIds: new Set<string>(),
          mode: "filtered",
          format: "pdf",
          onApply: () => {},
        }),
      ),
    );
    expect(await screen.findByText("Presets (1)")).toBeTruthy();
    shown.unmount();
  });
});
