// Accounts through the unmodified client: the calls and error texts the page relies on.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { describeServiceRefusal } from "@/access/auth/serviceRefusals";
import {
  client,
  follow,
  linkIn,
  mailsTo,
  signedIn,
  startCloud,
  type Cloud,
} from "./throwaway";

describe("accounts without e-mail confirmation", () => {
  let cloud: Cloud;
  beforeAll(async () => {
    cloud = await startCloud(["--site-url", "http://localhost:5173"]);
  });
  afterAll(() => cloud.stop());

  it("signs up and signs in, with the service's error texts", async () => {
    const db = client(cloud);
    const up = await db.auth.signUp({
      email: "ana@example.test",
      password: "clave-segura-1",
      options: { data: { nombre: "Ana" } },
    });
    expect(up.error).toBeNull();
    expect(up.data.session?.access_token).toBeTruthy();
    expect(up.data.user).toMatchObject({
      email: "ana@example.test",
      user_metadata: { nombre: "Ana" },
    });

    const again = await client(cloud).auth.signUp({
      email: "ana@example.test",
      password: "otra-clave-1",
    });
    expect(again.error?.message).toBe("User already registered");
    const short = await client(cloud).auth.signUp({
      email: "b@example.test",
      password: "12345",
    });
    expect(short.error?.message).toContain(
      "Password should be at least 6 characters",
    );

    const wrong = await client(cloud).auth.signInWithPassword({
      email: "ana@example.test",
      password: "no-es-esta",
    });
    expect(wrong.error?.message).toBe("Invalid login credentials");
    expect(wrong.error?.code).toBe("invalid_credentials");
    expect(wrong.data.session).toBeNull();

    const right = await client(cloud).auth.signInWithPassword({
      email: "ana@example.test",
      password: "clave-segura-1",
    });
    expect(right.error).toBeNull();
    expect(right.data.user?.id).toBe(up.data.user?.id);
    expect(right.data.session?.expires_at).toBeGreaterThan(Date.now() / 1000);
  });

  it("refreshes the session with a new refresh token", async () => {
    const { db } = await signedIn(cloud, "refresh@example.test");
    const before = (await db.auth.getSession()).data.session!;
    const refreshed = await db.auth.refreshSession();
    expect(refreshed.error).toBeNull();
    expect(refreshed.data.session?.refresh_token).not.toBe(
      before.refresh_token,
    );
    const user = await db.auth.getUser();
    expect(user.data.user?.email).toBe("refresh@example.test");
  });

  it("changes the password", async () => {
    const { db } = await signedIn(
      cloud,
      "cambio@example.test",
      "clave-vieja-1",
    );
    const same = await db.auth.updateUser({ password: "clave-vieja-1" });
    expect(same.error?.message).toContain("should be different");
    expect(
      (await db.auth.updateUser({ password: "clave-nueva-1" })).error,
    ).toBeNull();
    const old = await client(cloud).auth.signInWithPassword({
      email: "cambio@example.test",
      password: "clave-vieja-1",
    });
    expect(old.error?.message).toBe("Invalid login credentials");
    const fresh = await client(cloud).auth.signInWithPassword({
      email: "cambio@example.test",
      password: "clave-nueva-1",
    });
    expect(fresh.error).toBeNull();
  });

  it("mails a recovery link that signs the user in for a new password", async () => {
    const { userId } = await signedIn(
      cloud,
      "olvido@example.test",
      "clave-perdida-1",
    );
    const asked = await client(cloud).auth.resetPasswordForEmail(
      "olvido@example.test",
      {
        redirectTo: "http://localhost:5173/",
      },
    );
    expect(asked.error).toBeNull();
    const mails = mailsTo(cloud, "olvido@example.test");
    expect(mails).toHaveLength(1);
    const { location, params } = await follow(linkIn(mails[0]!));
    expect(location.startsWith("http://localhost:5173/#")).toBe(true);
    expect(params.get("type")).toBe("recovery");

    const page = client(cloud);
    const session = await page.auth.setSession({
      access_token: params.get("access_token")!,
      refresh_token: params.get("refresh_token")!,
    });
    expect(session.error).toBeNull();
    expect(session.data.user?.id).toBe(userId);
    expect(
      (await page.auth.updateUser({ password: "clave-hallada-1" })).error,
    ).toBeNull();
    const back = await client(cloud).auth.signInWithPassword({
      email: "olvido@example.test",
      password: "clave-hallada-1",
    });
    expect(back.error).toBeNull();
    // The link was single-use.
    expect((await follow(linkIn(mails[0]!))).params.get("error_code")).toBe(
      "otp_expired",
    );
  });

  it("signs out, after which the old access token reads nothing", async () => {
    const { db } = await signedIn(cloud, "salida@example.test");
    const token = (await db.auth.getSession()).data.session!.access_token;
    await db
      .from("user_settings")
      .upsert({ hacienda_nombre: "Finca" }, { onConflict: "user_id" });
    expect((await db.auth.signOut()).error).toBeNull();
    const res = await fetch(`${cloud.url}/rest/v1/user_settings?select=*`, {
      headers: { apikey: cloud.anonKey, Authorization: `Bearer ${token}` },
    });
    expect(res.status).toBe(401);
    expect(JSON.stringify(await res.json())).not.toContain("Finca");
  });

  it("takes hostile-looking addresses and passwords as plain values", async () => {
    const email = "o'brien+x@example.test";
    const password = "'); DROP TABLE auth.users; --ñ";
    expect(
      (await client(cloud).auth.signUp({ email, password })).error,
    ).toBeNull();
    const back = await client(cloud).auth.signInWithPassword({
      email,
      password,
    });
    expect(back.error).toBeNull();
    expect(back.data.user?.email).toBe(email);
    const refused = await client(cloud).auth.signUp({
      email: "a@b.test'; --",
      password: "clave-segura-1",
    });
    expect(refused.error?.code).toBe("validation_failed");
  });

  it("answers forged and malformed tokens with 401 and no data", async () => {
    await signedIn(cloud, "datos@example.test");
    const forged =
      "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJyb2xlIjoic2VydmljZV9yb2xlIn0.c2lnbmF0dXJl";
    for (const bearer of [forged, "not-a-token", `${cloud.anonKey}x`]) {
      const res = await fetch(`${cloud.url}/rest/v1/user_settings?select=*`, {
        headers: { apikey: cloud.anonKey, Authorization: `Bearer ${bearer}` },
      });
      expect(res.status, bearer).toBe(401);
    }
    const noKey = await fetch(`${cloud.url}/rest/v1/user_settings?select=*`);
    expect(noKey.status).toBe(401);
  });
});

describe("accounts with e-mail confirmation", () => {
  let cloud: Cloud;
  beforeAll(async () => {
    cloud = await startCloud(["--email-confirmation", "on"]);
  });
  afterAll(() => cloud.stop());

  it("holds the account until the mailed link is followed", async () => {
    const up = await client(cloud).auth.signUp({
      email: "nueva@example.test",
      password: "clave-segura-1",
      options: { emailRedirectTo: "corralix://localhost" },
    });
    expect(up.error).toBeNull();
    expect(up.data.session).toBeNull();
    expect(up.data.user?.email).toBe("nueva@example.test");
    const early = await client(cloud).auth.signInWithPassword({
      email: "nueva@example.test",
      password: "clave-segura-1",
    });
    expect(early.error?.message).toBe("Email not confirmed");

    const [mail] = mailsTo(cloud, "nueva@example.test");
    expect(mail).toContain("Subject: ");
    const { location, params } = await follow(linkIn(mail!));
    expect(location.startsWith("corralix://localhost#")).toBe(true);
    expect(params.get("type")).toBe("signup");
    const later = await client(cloud).auth.signInWithPassword({
      email: "nueva@example.test",
      password: "clave-segura-1",
    });
    expect(later.error).toBeNull();
  });
});

describe("sign-ins at the default limits, behind a trusted local proxy", () => {
  let cloud: Cloud;
  beforeAll(async () => {
    cloud = await startCloud(["--trusted-proxy", "127.0.0.1"], "defaults");
  });
  afterAll(() => cloud.stop());

  // A sign-in of an unknown account (each another, so no account's own limit is met), for a
  // client the proxy names.
  let attempt = 0;
  const signIn = (client: string) =>
    fetch(`${cloud.url}/auth/v1/token?grant_type=password`, {
      method: "POST",
      headers: {
        apikey: cloud.anonKey,
        "content-type": "application/json",
        "x-forwarded-for": client,
      },
      body: JSON.stringify({
        email: `nadie${++attempt}@example.test`,
        password: "clave-segura-1",
      }),
    });
  async function tries(client: string, n: number): Promise<number[]> {
    const statuses: number[] = [];
    for (let i = 0; i < n; i++) statuses.push((await signIn(client)).status);
    return statuses;
  }

  it("limit each client address and its /24 block, and say how long to wait", async () => {
    // Thirty at once, then one back each ten seconds: a slow machine sees as many more pass as
    // ten-second spans went by, and no more.
    const started = Date.now();
    const first = await tries("203.0.113.1", 30);
    expect(new Set(first)).toEqual(new Set([400]));
    let refused: Response | null = null;
    let passed = 0;
    for (let i = 0; i < 200 && !refused; i++) {
      const res = await signIn("203.0.113.1");
      if (res.status === 429) refused = res;
      else {
        expect(res.status).toBe(400);
        passed++;
      }
    }
    expect(refused).not.toBeNull();
    expect(passed).toBeLessThanOrEqual(
      Math.ceil((Date.now() - started) / 10_000) + 1,
    );
    expect(Number(refused!.headers.get("retry-after"))).toBeGreaterThan(0);
    const body = await refused!.json();
    expect(body.error_code).toBe("over_request_rate_limit");
    expect(describeServiceRefusal(body.msg)).toBe(
      "Demasiados intentos. Espera un momento e intenta de nuevo.",
    );
    // Four more addresses of the block, thirty each: the block's 120 run out before they do.
    const others = (
      await Promise.all(
        ["203.0.113.2", "203.0.113.3", "203.0.113.4", "203.0.113.5"].map(
          (client) => tries(client, 30),
        ),
      )
    ).flat();
    expect(new Set(others)).toEqual(new Set([400, 429]));
    // Without the block's limit all 120 would pass.
    expect(others.filter((s) => s === 400).length).toBeLessThan(120);
    // Another block is not held back.
    expect((await signIn("198.51.100.7")).status).toBe(400);
  }, 240_000);
});
