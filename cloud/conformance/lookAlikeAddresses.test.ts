// Sign-ups whose address reads as an existing account's on screen: refused with the page's
// Spanish text and no account made; the domain's final dot reaches the same account.
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  psqlOn,
  startFarmCloud,
  type FarmCloud,
} from "./farmCloud";

const LOOK_ALIKE =
  "Ese correo se parece demasiado al de una cuenta que ya existe; revisa que lo escribiste bien.";
const PASSWORD = "Pradera2026!";

let cloud: FarmCloud | null = null;
beforeAll(async () => {
  cloud = await startFarmCloud();
});
afterAll(async () => cloud?.stop());

const client = () =>
  createClient(cloud!.url, cloud!.key, {
    auth: {
      persistSession: false,
      autoRefreshToken: false,
      detectSessionInUrl: false,
    },
  });
const signUp = (email: string) =>
  client().auth.signUp({ email, password: PASSWORD });
/** Accounts whose stored address ends with `tail` (a LIKE pattern). */
const accountsLike = (tail: string) =>
  psqlOn(cloud!, `select count(*) from auth.users where email like '%${tail}'`);

let run = 0;
/** A fresh "victima" address of this file and the account made for it. */
async function victim(): Promise<{ tail: string; userId: string }> {
  const tail = `ctima.${process.pid}.${run++}@finca.test`;
  const { data, error } = await signUp(`vi${tail}`);
  expect(error).toBeNull();
  return { tail, userId: data.user!.id };
}

describe.skipIf(!cloudBinary())("look-alike addresses", () => {
  it("refuses a sign-up that reads as an existing account's, and makes no account", async () => {
    const { tail } = await victim();
    const cases: [string, string][] = [
      ["a dotless ı", `v\u0131${tail}`],
      ["a capital İ", `V\u0130${tail}`],
      ["an i with a combining dot", `vi\u0307${tail}`],
      ["a Latin alpha", `vi${tail}`.replace("ma.", "m\u0251.")],
      ["rn for m", `vi${tail}`.replace("ma.", "rna.")],
    ];
    for (const [what, email] of cases) {
      const { data, error } = await signUp(email);
      expect(error?.status, what).toBe(422);
      expect(error?.message, what).toBe(LOOK_ALIKE);
      expect(data.user, what).toBeNull();
      const signIn = await client().auth.signInWithPassword({
        email,
        password: PASSWORD,
      });
      expect(signIn.error?.message, what).toBe("Invalid login credentials");
    }
    expect(accountsLike(tail)).toBe("1");
    expect(
      psqlOn(
        cloud!,
        `select count(*) from auth.users where email like '%rna.%'`,
      ),
    ).toBe("0");
    // The same address in capitals is the same account; another letter, or an accent, is
    // another address.
    expect((await signUp(`VI${tail.toUpperCase()}`)).error?.message).toBe(
      "User already registered",
    );
    for (const other of [
      `vi${tail}`.replace("ma.", "mo."),
      `vi${tail}`.replace("ima.", "íma."),
    ]) {
      expect((await signUp(other)).error, other).toBeNull();
    }
  });

  it("takes an address with the domain's final dot as the same account", async () => {
    const { tail, userId } = await victim();
    const again = await signUp(`vi${tail}.`);
    expect(again.error?.message).toBe("User already registered");
    const signIn = await client().auth.signInWithPassword({
      email: `vi${tail}.`,
      password: PASSWORD,
    });
    expect(signIn.error).toBeNull();
    expect(signIn.data.user?.id).toBe(userId);
    expect(accountsLike(`${tail}%`)).toBe("1");
  });

  it("lets one of look-alike sign-ups sent at the same moment in, and refuses the others alike", async () => {
    const tail = `ctima.${process.pid}.${run++}@finca.test`;
    const addresses = [
      `vi${tail}`,
      `v\u0131${tail}`,
      `vi${tail}`.replace("ma.", "m\u0251."),
      `vi${tail}`.replace("ma.", "rna."),
    ];
    const answers = await Promise.all(addresses.map(signUp));
    const made = answers.filter((a) => a.error === null);
    expect(made).toHaveLength(1);
    for (const { error } of answers.filter((a) => a.error !== null)) {
      expect(error?.status).toBe(422);
      expect(error?.message).toBe(LOOK_ALIKE);
    }
    expect(accountsLike(tail.replace("ma.", "%"))).toBe("1");
  });
});
