// Accounts, roles and members through supabase-js: what the owner may change, and that a member
// is refused by the server whatever the page shows (a stranger: access.isolation.test.ts).
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  newFarmUser,
  proveAddress,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

let cloud: FarmCloud | null = null;
let owner: FarmUser;
let member: FarmUser;
let accountId = "";
const roleIds: Record<string, string> = {};

async function must<T>(
  request: PromiseLike<{ data: T; error: unknown }>,
): Promise<T> {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data;
}

async function emailOf(user: FarmUser): Promise<string> {
  const { data } = await user.client.auth.getUser();
  return data.user!.email!;
}

const codesOf = async (user: FarmUser) =>
  (
    (await must(user.client.rpc("get_my_permissions"))) as { code: string }[]
  ).map((p) => p.code);

const permissionCount = async (roleId: string) =>
  (
    await must(
      owner.client
        .from("role_permissions")
        .select("permission_id")
        .eq("role_id", roleId),
    )
  ).length;

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (!cloud) return;
  [owner, member] = await Promise.all(
    ["duena", "capataz"].map((n) => newFarmUser(cloud!, n)),
  );
});
afterAll(() => cloud?.stop());

describe.skipIf(!cloudBinary())("accounts, roles and members", () => {
  it("a user without an account has no member row and no permissions", async () => {
    expect(await must(owner.client.rpc("get_my_membership"))).toEqual([]);
    expect(await codesOf(owner)).toEqual([]);
  });

  it("bootstrap makes the caller the owner with the system roles, once", async () => {
    accountId = await must(owner.client.rpc("bootstrap_my_account"));
    expect(await must(owner.client.rpc("bootstrap_my_account"))).toBe(
      accountId,
    );
    const [me] = await must(owner.client.rpc("get_my_membership"));
    expect(me).toMatchObject({
      account_id: accountId,
      is_owner: true,
      role_name: "Owner",
      status: "active",
    });
    const roles = await must(
      owner.client
        .from("roles")
        .select("id, name, is_system")
        .eq("account_id", accountId),
    );
    for (const r of roles as { id: string; name: string }[])
      roleIds[r.name] = r.id;
    expect(Object.keys(roleIds).sort()).toEqual([
      "Administrador",
      "Capataz",
      "Consultor",
      "Owner",
      "Veterinario",
    ]);
    const all = await must(owner.client.from("permissions").select("code"));
    expect((await codesOf(owner)).length).toBe(all.length);
    expect(all.map((p: { code: string }) => p.code)).toContain(
      "settings.manage_users",
    );
  });

  it("the owner creates a role from a base with its permissions in one step; unknown codes are skipped", async () => {
    const [role] = await must(
      owner.client.rpc("create_role_with_permissions", {
        p_account_id: accountId,
        p_name: "  Consultor (copia) ",
        p_description: "Solo mira",
        p_color: "#22c55e",
        p_permission_codes: ["sales.read", "health.read", "no.such_code"],
      }),
    );
    expect(role).toMatchObject({
      name: "Consultor (copia)",
      is_system: false,
      account_id: accountId,
    });
    roleIds.copia = role.id;
    expect(await permissionCount(role.id)).toBe(2);
    await must(
      owner.client.rpc("update_role_permissions", {
        p_role_id: role.id,
        p_permission_codes: ["inventory.read"],
      }),
    );
    expect(await permissionCount(role.id)).toBe(1);
  });

  it.each([
    ["an empty name", "   ", "El nombre del rol no puede estar vacío."],
    [
      "a duplicated name",
      "consultor (COPIA)",
      'Ya existe un rol llamado "consultor (COPIA)". Usa otro nombre.',
    ],
    [
      "a 500-character name",
      "x".repeat(500),
      "El nombre del rol no puede superar 60 caracteres.",
    ],
    [
      "the reserved name",
      "Owner",
      'El nombre "Owner" está reservado para el dueño de la cuenta.',
    ],
  ])(
    "%s is refused with a clear message and nothing is created",
    async (_, name, message) => {
      const before = (
        await must(
          owner.client.from("roles").select("id").eq("account_id", accountId),
        )
      ).length;
      const { error } = await owner.client.rpc("create_role_with_permissions", {
        p_account_id: accountId,
        p_name: name,
        p_description: null,
        p_color: "#ef4444",
        p_permission_codes: ["sales.read"],
      });
      expect(error?.message).toBe(message);
      expect(
        (
          await must(
            owner.client.from("roles").select("id").eq("account_id", accountId),
          )
        ).length,
      ).toBe(before);
    },
  );

  it("the Owner role keeps its permissions and cannot be deleted", async () => {
    const before = await permissionCount(roleIds.Owner);
    const { error } = await owner.client.rpc("update_role_permissions", {
      p_role_id: roleIds.Owner,
      p_permission_codes: [],
    });
    expect(error?.code).toBe("42501");
    const removed = await owner.client
      .from("role_permissions")
      .delete()
      .eq("role_id", roleIds.Owner)
      .select();
    expect(removed.data ?? []).toEqual([]);
    await owner.client.from("roles").delete().eq("id", roleIds.Owner);
    expect(await permissionCount(roleIds.Owner)).toBe(before);
  });

  it("an invitation binds to the invited user, who gets the role and no more", async () => {
    // Only a proven address binds: the member follows a mailed link first.
    await proveAddress(cloud!, member);
    await must(
      owner.client.from("account_members").insert({
        account_id: accountId,
        role_id: roleIds.Consultor,
        invited_email: await emailOf(member),
        status: "active",
      }),
    );
    const [me] = await must(member.client.rpc("get_my_membership"));
    expect(me).toMatchObject({
      account_id: accountId,
      is_owner: false,
      role_name: "Consultor",
    });
    const codes = await codesOf(member);
    expect(codes).toContain("sales.read");
    expect(codes).not.toContain("sales.write");
    expect(codes).not.toContain("settings.manage_users");
  });

  it("a member cannot change roles, permissions or members, by function or by table", async () => {
    const consultor = await permissionCount(roleIds.Consultor);
    const update = await member.client.rpc("update_role_permissions", {
      p_role_id: roleIds.Consultor,
      p_permission_codes: ["settings.manage_users"],
    });
    expect(update.error?.code).toBe("42501");
    const create = await member.client.rpc("create_role_with_permissions", {
      p_account_id: accountId,
      p_name: "Mío",
      p_description: null,
      p_color: "#ef4444",
      p_permission_codes: [],
    });
    expect(create.error?.code).toBe("42501");
    const [perm] = await must(
      member.client
        .from("permissions")
        .select("id")
        .eq("code", "settings.manage_users"),
    );
    const link = await member.client
      .from("role_permissions")
      .insert({ role_id: roleIds.Consultor, permission_id: perm.id });
    expect(link.error?.code).toBe("42501");
    const insertRole = await member.client
      .from("roles")
      .insert({ account_id: accountId, name: "Intruso" });
    expect(insertRole.error?.code).toBe("42501");
    await member.client
      .from("role_permissions")
      .delete()
      .eq("role_id", roleIds.Consultor);
    await member.client.from("roles").delete().eq("id", roleIds.copia);
    const promote = await member.client
      .from("account_members")
      .update({ role_id: roleIds.Administrador })
      .eq("account_id", accountId)
      .select();
    expect(promote.data ?? []).toEqual([]);
    expect(await permissionCount(roleIds.Consultor)).toBe(consultor);
    expect(
      await must(
        owner.client.from("roles").select("id").eq("id", roleIds.copia),
      ),
    ).toHaveLength(1);
    expect(await codesOf(member)).not.toContain("settings.manage_users");
  });

  it("a member whose role grants settings.manage_users manages roles, but never the Owner role or row", async () => {
    await must(
      owner.client.rpc("update_role_permissions", {
        p_role_id: roleIds.Consultor,
        p_permission_codes: ["sales.read", "settings.manage_users"],
      }),
    );
    await must(
      member.client.rpc("update_role_permissions", {
        p_role_id: roleIds.Capataz,
        p_permission_codes: ["sales.read"],
      }),
    );
    expect(await permissionCount(roleIds.Capataz)).toBe(1);
    const owners = await member.client.rpc("update_role_permissions", {
      p_role_id: roleIds.Owner,
      p_permission_codes: [],
    });
    expect(owners.error?.code).toBe("42501");
    const ownerRow = await member.client
      .from("account_members")
      .update({ status: "suspended" })
      .eq("role_id", roleIds.Owner)
      .select();
    expect(ownerRow.data ?? []).toEqual([]);
    const self = await member.client
      .from("account_members")
      .update({ role_id: roleIds.Administrador })
      .eq("account_id", accountId)
      .neq("role_id", roleIds.Owner)
      .select();
    expect(self.data ?? []).toEqual([]);
  });

  it("a role that members hold is not deleted, with the reason", async () => {
    await must(
      owner.client.from("account_members").insert({
        account_id: accountId,
        role_id: roleIds.copia,
        invited_email: "otro@finca.test",
      }),
    );
    const held = await owner.client
      .from("roles")
      .delete()
      .eq("id", roleIds.copia);
    expect(held.error?.message).toBe(
      "Hay miembros con este rol. Asígnales otro rol antes de eliminarlo.",
    );
    await must(
      owner.client
        .from("account_members")
        .delete()
        .eq("role_id", roleIds.copia),
    );
    await must(owner.client.from("roles").delete().eq("id", roleIds.copia));
    expect(
      await must(
        owner.client.from("roles").select("id").eq("id", roleIds.copia),
      ),
    ).toEqual([]);
  });
});
