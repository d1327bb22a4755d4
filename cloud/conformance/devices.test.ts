// Paired devices through supabase-js: pairing invitations, redeeming and resuming, and what a
// device's session may do locked, unlocked as a profile and revoked, beside the owner's.
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

const REFUSAL = "Los dispositivos vinculados no pueden administrar la cuenta.";

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let farmA = "";
let farmB = "";
let profileA = "";
let role = "";
let looseAnimal = "";
let mergeKeep = "";
let mergeGone = "";

type Json = Record<string, unknown>;

function anonClient(): SupabaseClient {
  return createClient(cloud!.url, cloud!.key, {
    auth: {
      persistSession: false,
      autoRefreshToken: false,
      detectSessionInUrl: false,
    },
  });
}

async function invite(body: Json): Promise<Json> {
  const { data, error } = await ana.client.functions.invoke(
    "create-pairing-invitation",
    { body },
  );
  if (error) throw error;
  return data as Json;
}

async function redeem(code: string, label = "Tablet del corral") {
  const client = anonClient();
  const { data, error } = await client.functions.invoke("redeem-pairing", {
    body: {
      pairing_code: code,
      device_label: label,
      device_fingerprint: "a".repeat(64),
    },
  });
  if (error) throw error;
  return { client, reply: data as Json };
}

/** A paired device's client, signed in with the session its redeem answered. */
async function pairedDevice(kind: "shared" | "personal") {
  const { pairing_code } = await invite({
    profile_id: kind === "personal" ? profileA : null,
    device_kind: kind,
    pairing_method: "manual_code",
  });
  const { client, reply } = await redeem(pairing_code as string);
  expect(reply.ok).toBe(true);
  const session = reply.session as {
    access_token: string;
    refresh_token: string;
  };
  await must(client.auth.setSession(session));
  return { client, reply, session };
}

beforeAll(async () => {
  cloud = await startFarmCloud();
  if (!cloud) return;
  ana = await newFarmUser(cloud, "ana");
  await must(ana.client.rpc("bootstrap_my_account"));
  farmA = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "Norte" }),
  );
  farmB = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "Sur" }),
  );
  role = (
    (await must(
      ana.client.from("roles").select("id").eq("name", "Capataz"),
    )) as { id: string }[]
  )[0].id;
  profileA = (
    (await must(
      ana.client.rpc("create_profile", {
        p_display_name: "Pedro",
        p_avatar_color: "#10b981",
        p_role_id: role,
        p_pin: "1234",
        p_hacienda_ids: [farmA],
      }),
    )) as { id: string }
  ).id;
  await must(
    ana.client.from("animals").insert([
      { hacienda_id: farmA, code: "N-1" },
      { hacienda_id: farmB, code: "S-1" },
    ]),
  );
  // Animals of no farm: the account's own, reached by no profile.
  const loose = (await must(
    ana.client
      .from("animals")
      .insert([
        { hacienda_id: null, code: "L-1" },
        { hacienda_id: null, code: "L-2" },
        { hacienda_id: null, code: "L-3" },
      ])
      .select("id, code")
      .order("code"),
  )) as { id: string }[];
  [looseAnimal, mergeKeep, mergeGone] = loose.map((a) => a.id);
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())("paired devices", () => {
  it("an invitation carries a code of 18 unambiguous signs, its address and its time", async () => {
    const before = Date.now();
    const reply = await invite({
      profile_id: profileA,
      device_kind: "personal",
      pairing_method: "whatsapp_link",
      suggested_label: "Tablet de Pedro",
    });
    expect(reply.pairing_code).toMatch(/^[2-9A-HJ-NP-Z]{18}$/);
    expect(reply.url).toContain(`?pair=${reply.pairing_code}`);
    const minutes = (Date.parse(reply.expires_at as string) - before) / 60_000;
    expect(minutes).toBeGreaterThan(9.5);
    expect(minutes).toBeLessThan(10.5);
    for (const [method, days] of [
      ["qr_in_person", 5 / 1440],
      ["manual_code", 7],
    ] as const) {
      const r = await invite({ device_kind: "shared", pairing_method: method });
      const d = (Date.parse(r.expires_at as string) - before) / 86_400_000;
      expect(Math.abs(d - days)).toBeLessThan(0.01);
    }
    const peek = await must(
      anonClient().rpc("peek_pairing_invitation", {
        p_pairing_code: reply.pairing_code,
      }),
    );
    expect(peek).toMatchObject({
      ok: true,
      device_kind: "personal",
      suggested_label: "Tablet de Pedro",
    });
    // Another account's profile, a bad kind and a 10 KB label are refused; nothing is made.
    for (const body of [
      {
        profile_id: crypto.randomUUID(),
        device_kind: "personal",
        pairing_method: "qr_in_person",
      },
      { device_kind: "tablet", pairing_method: "qr_in_person" },
      {
        device_kind: "shared",
        pairing_method: "qr_in_person",
        suggested_label: "x".repeat(10_000),
      },
    ]) {
      const { data, error } = await ana.client.functions.invoke(
        "create-pairing-invitation",
        { body },
      );
      expect(error !== null || data?.ok === false).toBe(true);
    }
  });

  it("sessions of a device, locked, unlocked, revoked, beside the owner's", async () => {
    const locked = await pairedDevice("shared");
    const unlocked = await pairedDevice("shared");
    const revoked = await pairedDevice("shared");
    const unlock = await must(
      unlocked.client.rpc("validate_profile_pin", {
        p_profile_id: profileA,
        p_pin: "1234",
      }),
    );
    expect(unlock).toMatchObject({ ok: true });
    await must(
      ana.client.rpc("revoke_device", {
        p_device_id: revoked.reply.device_id,
        p_reason: null,
      }),
    );
    const forged = crypto.randomUUID();
    let n = 0;
    type Outcome = string;
    const animalsOf = async (
      c: SupabaseClient,
      farm: string,
    ): Promise<Outcome> => {
      const { data, error } = await c
        .from("animals")
        .select("code")
        .eq("hacienda_id", farm);
      // Rows the table's own inserts add are left out.
      return error
        ? "refused"
        : `${data.filter((a) => !a.code.startsWith("F-")).length} rows`;
    };
    const actions: Record<string, (c: SupabaseClient) => Promise<Outcome>> = {
      "animals of A's farm": (c) => animalsOf(c, farmA),
      "animals of another farm": (c) => animalsOf(c, farmB),
      "animals of no farm": async (c) => {
        const { data, error } = await c
          .from("animals")
          .select("code")
          .is("hacienda_id", null)
          .like("code", "L-%");
        return error ? "refused" : `${data.length} rows`;
      },
      "change an animal of no farm": async (c) => {
        const { data, error } = await c
          .from("animals")
          .update({ display_name: `Suelto ${n++}` })
          .eq("id", looseAnimal)
          .select("id");
        return error ? "refused" : `${data.length} rows`;
      },
      "insert with no farm": async (c) => {
        const { error } = await c
          .from("animals")
          .insert({ hacienda_id: null, code: `F-${n++}` });
        return error ? "refused" : "done";
      },
      "merge animals of no farm": async (c) => {
        const { error } = await c.rpc("merge_animals", {
          p_keep: mergeKeep,
          p_merge: mergeGone,
        });
        return error ? "refused" : "done";
      },
      "insert with a forged stamp": async (c) => {
        const { data, error } = await c
          .from("animals")
          .insert({
            hacienda_id: farmA,
            code: `F-${n++}`,
            created_by_profile_id: forged,
          })
          .select("created_by_profile_id")
          .single();
        if (error) return "refused";
        return data.created_by_profile_id === profileA
          ? "stamped A"
          : `stamped ${data.created_by_profile_id}`;
      },
      updateUser: async (c) =>
        (await c.auth.updateUser({ data: { nick: "x" } })).error
          ? "refused"
          : "done",
      "invite-member": async (c) => {
        const { data, error } = await c.functions.invoke("invite-member", {
          body: {
            email: "peon@finca.test",
            role_id: role,
            hacienda_ids: [farmA],
          },
        });
        return error || data?.ok === false || data?.error ? "refused" : "done";
      },
      update_role_permissions: async (c) => {
        const { error } = await c.rpc("update_role_permissions", {
          p_role_id: role,
          p_permission_codes: ["health.read", "inventory.read"],
        });
        return error
          ? error.message === REFUSAL
            ? "refused: device"
            : "refused"
          : "done";
      },
      create_profile: async (c) => {
        const { error } = await c.rpc("create_profile", {
          p_display_name: `P${n++}`,
          p_avatar_color: null,
          p_role_id: role,
          p_pin: "4321",
          p_hacienda_ids: [farmA],
        });
        return error
          ? error.message === REFUSAL
            ? "refused: device"
            : "refused"
          : "done";
      },
      list_account_devices: async (c) => {
        const { error } = await c.rpc("list_account_devices");
        return error
          ? error.message === REFUSAL
            ? "refused: device"
            : "refused"
          : "done";
      },
    };
    const sessions: Record<string, SupabaseClient> = {
      "locked device": locked.client,
      "device unlocked as A": unlocked.client,
      "revoked device": revoked.client,
      owner: ana.client,
    };
    const table: Record<string, Record<string, Outcome>> = {};
    for (const [who, client] of Object.entries(sessions)) {
      table[who] = {};
      for (const [what, act] of Object.entries(actions))
        table[who][what] = await act(client);
    }
    const device = {
      updateUser: "refused",
      "invite-member": "refused",
      update_role_permissions: "refused: device",
      create_profile: "refused: device",
      list_account_devices: "refused: device",
    };
    // Rows of no farm belong to no profile: a device reaches none, locked or unlocked.
    const noFarm = {
      "animals of no farm": "0 rows",
      "change an animal of no farm": "0 rows",
      "insert with no farm": "refused",
      "merge animals of no farm": "refused",
    };
    const allRefused = Object.fromEntries(
      Object.keys(actions).map((a) => [a, "refused"]),
    );
    expect(table).toEqual({
      "locked device": {
        "animals of A's farm": "0 rows",
        "animals of another farm": "0 rows",
        ...noFarm,
        "insert with a forged stamp": "refused",
        ...device,
      },
      "device unlocked as A": {
        "animals of A's farm": "1 rows",
        "animals of another farm": "0 rows",
        ...noFarm,
        "insert with a forged stamp": "stamped A",
        ...device,
      },
      "revoked device": allRefused,
      owner: {
        "animals of A's farm": "1 rows",
        "animals of another farm": "1 rows",
        // Outside a device session the owner keeps every row of no farm.
        "animals of no farm": "3 rows",
        "change an animal of no farm": "1 rows",
        "insert with no farm": "done",
        "merge animals of no farm": "done",
        "insert with a forged stamp": "stamped null",
        updateUser: "done",
        // The owner's own invitation is the team screen's; only devices are asked about here.
        "invite-member": table.owner["invite-member"],
        update_role_permissions: "done",
        create_profile: "done",
        list_account_devices: "done",
      },
    });
    // The revoked device's refresh is refused too.
    const { error } = await anonClient().auth.refreshSession({
      refresh_token: revoked.session.refresh_token,
    });
    expect(error).toBeTruthy();

    // A device's sign-out (of every session, by default) ends its own session only: the owner
    // and the other devices, all with the owner's user id, keep theirs.
    expect((await locked.client.auth.signOut()).error).toBeNull();
    const after = await anonClient().auth.refreshSession({
      refresh_token: locked.session.refresh_token,
    });
    expect(after.error).toBeTruthy();
    expect(await animalsOf(ana.client, farmA)).toBe("1 rows");
    expect(await animalsOf(unlocked.client, farmA)).toBe("1 rows");
  });

  it("a device resumes from its secret until it is revoked", async () => {
    const { reply } = await pairedDevice("personal");
    const resume = (secret: unknown) =>
      fetch(`${cloud!.url}/functions/v1/device-resume`, {
        method: "POST",
        headers: { apikey: cloud!.key, "content-type": "application/json" },
        body: JSON.stringify({
          device_secret: secret,
          fingerprint: "b".repeat(64),
        }),
      });
    const ok = await resume(reply.device_secret);
    expect(ok.status).toBe(200);
    const body = await ok.json();
    expect(body).toMatchObject({
      ok: true,
      device_id: reply.device_id,
      device_kind: "personal",
      profile_id: profileA,
    });
    // The session's tokens carry the device through a refresh.
    const client = anonClient();
    await must(client.auth.setSession(body.session));
    const refreshed = await must(client.auth.refreshSession());
    const claims = JSON.parse(
      Buffer.from(
        refreshed.session!.access_token.split(".")[1],
        "base64url",
      ).toString(),
    );
    expect(claims.device_id).toBe(reply.device_id);
    expect((await client.rpc("list_account_devices")).error?.message).toBe(
      REFUSAL,
    );

    const devices = (await must(
      ana.client.rpc("list_account_devices"),
    )) as Json[];
    const row = devices.find((d) => d.id === reply.device_id)!;
    expect(row).toMatchObject({
      device_kind: "personal",
      profile_name: "Pedro",
      revoked_at: null,
    });
    expect(row.last_seen_ip).toBeTruthy();
    expect(JSON.stringify(devices)).not.toContain(
      reply.device_secret as string,
    );

    await must(
      ana.client.rpc("revoke_device", {
        p_device_id: reply.device_id,
        p_reason: "Perdida",
      }),
    );
    for (const secret of [
      reply.device_secret,
      "forged",
      "x".repeat(10_000),
      null,
    ]) {
      const gone = await resume(secret);
      expect(gone.status).toBe(401);
      expect(await gone.text()).toContain("device_not_found_or_revoked");
    }
    expect((await client.from("animals").select("id")).error).toBeTruthy();
  });

  it("a code redeems once, also twice at once; used, unknown and hostile codes are refused", async () => {
    const { pairing_code } = await invite({
      device_kind: "shared",
      pairing_method: "qr_in_person",
    });
    const both = await Promise.all([
      redeem(pairing_code as string),
      redeem(pairing_code as string),
    ]);
    expect(both.map((b) => b.reply.ok).sort()).toEqual([false, true]);
    for (const code of [
      pairing_code,
      "ZZZZZZZZZZZZZZZZZZ",
      "'; drop table x; --",
      "*,%_()",
    ]) {
      const { reply } = await redeem(code as string);
      expect(reply).toEqual({ ok: false, error: "invalid_or_expired" });
    }
  });

  it("redeeming and peeking are limited per client address", async () => {
    let last: Json = {};
    for (let i = 0; i < 12; i++) last = (await redeem("NOPE")).reply;
    expect(last.error).toContain("Rate limit");
    let status = 0;
    for (let i = 0; i < 32; i++) {
      status = (
        await anonClient().rpc("peek_pairing_invitation", {
          p_pairing_code: "NOPE",
        })
      ).status;
    }
    expect(status).toBe(429);
  });
});
