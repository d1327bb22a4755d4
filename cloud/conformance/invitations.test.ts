// An invitation reaches only whoever proves the invited address by a mailed link, and a
// sign-up for an address that has an account never changes its password.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  client,
  follow,
  linkIn,
  mailsTo,
  signedIn,
  startCloud,
  type Cloud,
} from "./throwaway";
import type { SupabaseClient } from "@supabase/supabase-js";

async function must<T>(
  request: PromiseLike<{ data: T; error: unknown }>,
): Promise<T> {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data;
}

/** The session a mail link gives, as a client signed in with its tokens. */
async function sessionFromLink(cloud: Cloud, link: string) {
  const { params } = await follow(link);
  const db = client(cloud);
  const access = params.get("access_token");
  if (!access) return { db: null, error: params.get("error_code") };
  await db.auth.setSession({
    access_token: access,
    refresh_token: params.get("refresh_token")!,
  });
  return { db, error: null };
}

/** An owner with an account and an invitation to `email` as Consultor. */
async function ownerInviting(db: SupabaseClient, email: string) {
  const accountId = await must(db.rpc("bootstrap_my_account"));
  const [role] = await must(
    db.from("roles").select("id").eq("name", "Consultor"),
  );
  await must(
    db.from("account_members").insert({
      account_id: accountId,
      role_id: (role as { id: string }).id,
      invited_email: email,
      status: "active",
    }),
  );
  return {
    accountId: accountId as string,
    roleId: (role as { id: string }).id,
  };
}

describe("with e-mail confirmation off", () => {
  let cloud: Cloud;
  beforeAll(async () => {
    cloud = await startCloud(["--email-confirmation", "off"]);
  });
  afterAll(() => cloud.stop());

  it("signing up with the invited address gives nothing until a mailed link proves it", async () => {
    const owner = await signedIn(cloud, "duena@example.test");
    const { accountId, roleId } = await ownerInviting(
      owner.db,
      "capataz@example.test",
    );

    // Whoever registers the address first has a session, but no part of the account.
    const squatter = await signedIn(cloud, "capataz@example.test");
    expect(await must(squatter.db.rpc("get_my_membership"))).toEqual([]);
    expect(
      await must(squatter.db.from("account_members").select("id")),
    ).toEqual([]);
    const role = await squatter.db.rpc("create_role_with_permissions", {
      p_account_id: accountId,
      p_name: "Mío",
      p_description: null,
      p_color: null,
      p_permission_codes: ["settings.manage_users"],
    });
    expect(role.error?.code).toBe("42501");

    // The owner of the mailbox follows a mailed link: now the invitation is theirs.
    const reset = await client(cloud).auth.resetPasswordForEmail(
      "capataz@example.test",
    );
    expect(reset.error).toBeNull();
    const [mail] = mailsTo(cloud, "capataz@example.test");
    const proven = await sessionFromLink(cloud, linkIn(mail));
    const [me] = await must(proven.db!.rpc("get_my_membership"));
    expect(me).toMatchObject({ account_id: accountId, role_id: roleId });
  });

  it("the role and member helpers answer nothing about another account's ids", async () => {
    const owner = await signedIn(cloud, "otra-duena@example.test");
    const { accountId, roleId } = await ownerInviting(
      owner.db,
      "nadie@example.test",
    );
    const [ownerRole] = await must(
      owner.db.from("roles").select("id").eq("name", "Owner"),
    );
    const [member] = await must(owner.db.from("account_members").select("id"));
    const stranger = await signedIn(cloud, "vecino@example.test");
    const cases: [string, Record<string, string>, unknown, unknown][] = [
      ["access_role_account", { p_role_id: roleId }, accountId, null],
      [
        "access_role_is_owner",
        { p_role_id: (ownerRole as { id: string }).id },
        true,
        false,
      ],
      [
        "access_member_account",
        { p_member_id: (member as { id: string }).id },
        accountId,
        null,
      ],
    ];
    for (const [fn, args, forOwner, forStranger] of cases) {
      expect(await must(owner.db.rpc(fn, args)), fn).toBe(forOwner);
      expect(await must(stranger.db.rpc(fn, args)), fn).toBe(forStranger);
    }
  });
});

describe("with e-mail confirmation on", () => {
  let cloud: Cloud;
  beforeAll(async () => {
    cloud = await startCloud(["--email-confirmation", "on"]);
  });
  afterAll(() => cloud.stop());

  async function confirmedUser(email: string, password: string) {
    const up = await client(cloud).auth.signUp({ email, password });
    expect(up.error).toBeNull();
    const confirmed = await sessionFromLink(
      cloud,
      linkIn(mailsTo(cloud, email).at(-1)!),
    );
    return confirmed.db!;
  }

  it("the invitee's confirmation link binds the invitation", async () => {
    const owner = await confirmedUser("duena@example.test", "clave-duena-1");
    const { accountId } = await ownerInviting(owner, "vet@example.test");
    const up = await client(cloud).auth.signUp({
      email: "vet@example.test",
      password: "clave-vet-1",
    });
    expect(up.data.session).toBeNull();
    const vet = await sessionFromLink(
      cloud,
      linkIn(mailsTo(cloud, "vet@example.test")[0]),
    );
    const [me] = await must(vet.db!.rpc("get_my_membership"));
    expect(me).toMatchObject({ account_id: accountId, is_owner: false });
  });

  it("a second sign-up never changes the password; each link confirms only its own sign-up", async () => {
    const signUp = (email: string, password: string) =>
      client(cloud).auth.signUp({ email, password });
    const signIn = (email: string, password: string) =>
      client(cloud).auth.signInWithPassword({ email, password });

    // The victim first, then someone else with another password.
    expect(
      (await signUp("victima@example.test", "clave-victima")).error,
    ).toBeNull();
    expect(
      (await signUp("victima@example.test", "clave-intrusa")).error,
    ).toBeNull();
    const first = mailsTo(cloud, "victima@example.test")[0];
    const confirmed = await sessionFromLink(cloud, linkIn(first));
    expect(confirmed.error).toBeNull();
    expect(
      (await signIn("victima@example.test", "clave-intrusa")).error?.message,
    ).toBe("Invalid login credentials");
    expect(
      (await signIn("victima@example.test", "clave-victima")).error,
    ).toBeNull();

    // Someone else first: the later sign-up changes nothing and mails the address's owner a
    // reset link instead; once the owner sets a password, the earlier link is void.
    expect(
      (await signUp("tarde@example.test", "clave-intrusa")).error,
    ).toBeNull();
    expect(
      (await signUp("tarde@example.test", "clave-propia-1")).error,
    ).toBeNull();
    expect(
      (await signIn("tarde@example.test", "clave-propia-1")).error?.message,
    ).toBe("Invalid login credentials");
    const [squatterLink, ownerLink] = mailsTo(cloud, "tarde@example.test").map(
      linkIn,
    );
    expect(ownerLink).toContain("type=recovery");
    const recovered = await sessionFromLink(cloud, ownerLink);
    await must(recovered.db!.auth.updateUser({ password: "clave-propia-2" }));
    expect((await sessionFromLink(cloud, squatterLink)).error).toBe(
      "otp_expired",
    );
    expect(
      (await signIn("tarde@example.test", "clave-propia-2")).error,
    ).toBeNull();
    expect(
      (await signIn("tarde@example.test", "clave-intrusa")).error?.message,
    ).toBe("Invalid login credentials");
    // Eight password hashes in a row: a sanitizer build on a busy machine needs more than the
    // default time for them.
  }, 120_000);
});
