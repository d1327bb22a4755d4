// The team's members through supabase-js: who may change a member's role or status or remove it
// (refusals are errors, never a success that changed nothing), and an invitation that becomes
// an active member at the invited user's next sign-in.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  proveAddress,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

let cloud: FarmCloud | null = null;
let owner: FarmUser;
let admin: FarmUser;
let plain: FarmUser;
let suspended: FarmUser;
let stranger: FarmUser;
let accountId = "";
let ownerRow = "";
let farm = "";
const roles: Record<string, string> = {};
let counter = 0;

const emailOf = async (user: FarmUser) =>
  (await user.client.auth.getUser()).data.user!.email!;
const passwordOf = "Pradera2026!";

async function invite(
  email: string,
  role: string,
  status = "invited",
): Promise<string> {
  const [row] = (await must(
    owner.client
      .from("account_members")
      .insert({
        account_id: accountId,
        role_id: roles[role],
        invited_email: email,
        status,
      })
      .select("id"),
  )) as { id: string }[];
  return row.id;
}

/** The invited user proves the address and signs in again; the invitation binds then. */
async function join(user: FarmUser, role: string) {
  const email = await emailOf(user);
  await proveAddress(cloud!, user);
  await invite(email, role);
  await must(
    user.client.auth.signInWithPassword({ email, password: passwordOf }),
  );
}

const target = async () => {
  const id = await invite(`objetivo.${counter++}@finca.test`, "Consultor");
  await must(
    owner.client
      .from("member_hacienda_access")
      .insert({ member_id: id, hacienda_id: farm }),
  );
  return id;
};
const rowOf = async (id: string) =>
  (
    (await must(
      owner.client
        .from("account_members")
        .select("role_id, status")
        .eq("id", id),
    )) as Record<string, string>[]
  )[0];

beforeAll(async () => {
  cloud = await startFarmCloud();
  if (!cloud) return;
  [owner, admin, plain, suspended, stranger] = await Promise.all(
    ["duena", "admin", "peon", "suspendido", "extrano"].map((n) =>
      newFarmUser(cloud!, n),
    ),
  );
  accountId = await must(owner.client.rpc("bootstrap_my_account"));
  await must(stranger.client.rpc("bootstrap_my_account"));
  farm = await must(
    owner.client.rpc("create_hacienda_with_check", { p_nombre: "Casa" }),
  );
  for (const r of (await must(
    owner.client.from("roles").select("id, name").eq("account_id", accountId),
  )) as {
    id: string;
    name: string;
  }[])
    roles[r.name] = r.id;
  ownerRow = (
    (await must(owner.client.rpc("get_my_membership"))) as {
      member_id: string;
    }[]
  )[0].member_id;
  await join(admin, "Administrador");
  await join(plain, "Capataz");
  await join(suspended, "Administrador");
  const [susp] = (await must(suspended.client.rpc("get_my_membership"))) as {
    member_id: string;
  }[];
  await must(
    owner.client.rpc("set_team_member_status", {
      p_member_id: susp.member_id,
      p_status: "suspended",
    }),
  );
}, 180_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())("the team's members", () => {
  it("an invitation becomes an active member at the user's next sign-in; a suspended one has no permissions", async () => {
    const [me] = (await must(admin.client.rpc("get_my_membership"))) as Record<
      string,
      unknown
    >[];
    expect(me).toMatchObject({
      account_id: accountId,
      role_name: "Administrador",
      status: "active",
    });
    const [row] = (await must(
      owner.client
        .from("account_members")
        .select("user_id, status")
        .eq("invited_email", await emailOf(admin)),
    )) as Record<string, unknown>[];
    expect(row).toEqual({ user_id: admin.userId, status: "active" });
    expect(await must(suspended.client.rpc("get_my_permissions"))).toEqual([]);
  });

  const callers = () =>
    [
      ["the owner", owner, true],
      ["a member who manages users", admin, true],
      ["a plain member", plain, false],
      ["a suspended member who managed users", suspended, false],
      ["another account's owner", stranger, false],
    ] as const;

  it.each([0, 1, 2, 3, 4])(
    "caller %i: changes roles and status, and removes, only when allowed",
    async (i) => {
      const [who, user, allowed] = callers()[i];
      const refused = (r: {
        error: { code?: string; message?: string } | null;
      }) =>
        r.error?.code === "42501" &&
        r.error.message === "No tienes permisos para gestionar el equipo.";

      const id = await target();
      const role = await user.client.rpc("set_team_member_role", {
        p_member_id: id,
        p_role_id: roles.Veterinario,
      });
      expect(allowed ? role.error : refused(role), who).toBe(
        allowed ? null : true,
      );
      const toOwner = await user.client.rpc("set_team_member_role", {
        p_member_id: id,
        p_role_id: roles.Owner,
      });
      expect(refused(toOwner), who).toBe(true);
      const suspend = await user.client.rpc("set_team_member_status", {
        p_member_id: id,
        p_status: "suspended",
      });
      expect(allowed ? suspend.error : refused(suspend), who).toBe(
        allowed ? null : true,
      );
      expect(await rowOf(id), who).toEqual(
        allowed
          ? { role_id: roles.Veterinario, status: "suspended" }
          : { role_id: roles.Consultor, status: "invited" },
      );

      const ownerTouch = await user.client.rpc("set_team_member_status", {
        p_member_id: ownerRow,
        p_status: "suspended",
      });
      expect(refused(ownerTouch), who).toBe(true);
      expect((await rowOf(ownerRow)).status).toBe("active");

      const remove = await user.client.rpc("remove_team_member", {
        p_member_id: id,
      });
      expect(allowed ? remove.error : refused(remove), who).toBe(
        allowed ? null : true,
      );
      const access = await must(
        owner.client
          .from("member_hacienda_access")
          .select("hacienda_id")
          .eq("member_id", id),
      );
      expect(access, who).toHaveLength(allowed ? 0 : 1);
      expect(await rowOf(id), who).toEqual(
        allowed ? undefined : expect.anything(),
      );
    },
  );

  it("a member never changes its own row", async () => {
    const [me] = (await must(admin.client.rpc("get_my_membership"))) as {
      member_id: string;
    }[];
    const own = await admin.client.rpc("set_team_member_role", {
      p_member_id: me.member_id,
      p_role_id: roles.Capataz,
    });
    expect(own.error?.code).toBe("42501");
  });
});
