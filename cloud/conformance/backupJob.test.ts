// @vitest-environment jsdom
// A restore as a job against a real local cloud: a file read in parts and staged in chunks, then
// applied once in one transaction; one job per account; staged rows nobody else can reach; and a
// restore cut off half-way (its client gone, its gateway killed) that leaves the farm as it was.
import { execFileSync } from "node:child_process";
import { rmSync } from "node:fs";
import { Blob as NodeBlob } from "node:buffer";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import {
  cloudBinary,
  must,
  newFarmUser,
  startFarmCloud,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";
import { launchThrowawayCloud } from "./cloudProcess";
import { createClient } from "@supabase/supabase-js";
import { seedBackupFarm } from "./backupSeed";

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock("../../web/core/supabase", () => ({
  get supabase() {
    return active.client;
  },
}));

import {
  setHaciendasLoadState,
  writeActiveHaciendaId,
} from "../../web/core/serviceContext";
import { exportNormalizedBackup } from "../../web/data/backup/exportBackup";
import { importBackup } from "../../web/data/backup/importBackup";
import {
  importBackupFile,
  type ImportProgress,
} from "../../web/data/backup/importJob";

let cloud: FarmCloud;
beforeAll(async () => {
  if (cloudBinary()) cloud = (await startFarmCloud())!;
}, 60_000);
afterAll(async () => cloud?.stop());

const psql = (sql: string, db = cloud.db!) =>
  execFileSync(
    "psql",
    ["-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", db, "-c", sql],
    {
      encoding: "utf8",
    },
  ).trim();

async function farmer(name: string): Promise<{ user: FarmUser; farm: string }> {
  const user = await newFarmUser(cloud, name);
  const farm = await must<string>(
    user.client.rpc("create_hacienda_with_check", { p_nombre: name }),
  );
  return { user, farm };
}

function use({ user, farm }: { user: FarmUser; farm: string }) {
  active.client = user.client;
  writeActiveHaciendaId(user.userId, farm);
  setHaciendasLoadState("populated");
}

const salesOf = (farm: string) =>
  Number(
    psql(`select count(*) from public.sales where hacienda_id = '${farm}'`),
  );

/** A job of `userId` with `rows` sales staged directly, as its chunks would have left them. */
function stageSales(job: string, userId: string, rows: number) {
  psql(`insert into public.backup_job_rows (job_id, user_id, list, src, ord, rec)
        select '${job}', '${userId}', 'sales', 'sales', g,
               jsonb_build_object('fecha_inicio', '2026-01-01', 'fecha_cierre', '2026-01-07',
                                  'litros', g, 'tipo', 'Vaca', 'precio_cop', 1500, 'precio_usd', 0.4)
        from generate_series(1, ${rows}) g`);
}

/** The apply of a job is running in the database. */
const applying = () =>
  Number(
    psql(`select count(*) from pg_stat_activity where state = 'active'
          and query like '%backup_job_apply%' and pid <> pg_backend_pid()`),
  ) > 0;

async function until(
  done: () => boolean | Promise<boolean>,
  what: string,
  ms = 60_000,
) {
  const giveUp = Date.now() + ms;
  while (!(await done())) {
    if (Date.now() > giveUp) throw new Error(`still waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

describe.skipIf(!cloudBinary())("a restore as a job", () => {
  it("stages a file in chunks and applies it once, with the outcome of the single-call import", async () => {
    const source = await farmer("origen");
    const putBirths = async (rows: Record<string, unknown>[]) => {
      const json = JSON.stringify(rows).replaceAll("'", "''");
      const columns = Object.keys(rows[0]).join(", ");
      psql(`insert into public.births (${columns}) select ${columns}
            from jsonb_populate_recordset(null::public.births, '${json}')`);
    };
    await seedBackupFarm(
      source.user.client,
      source.user.userId,
      source.farm,
      putBirths,
    );
    use(source);
    const exported = await exportNormalizedBackup();
    expect(exported.success).toBe(true);

    const byJob = await farmer("porpartes");
    const byCall = await farmer("deuna");
    use(byJob);
    const seen: ImportProgress["phase"][] = [];
    const file = new NodeBlob([exported.data!]) as unknown as Blob;
    const result = await importBackupFile(file, (p) => seen.push(p.phase));
    use(byCall);
    const single = await importBackup(exported.data!);
    expect(result.success, result.message).toBe(true);
    expect(result.lists).toEqual(single.lists);
    expect(result.message).toBe(single.message);
    expect(Object.values(result.lists!).some((l) => l.added > 0)).toBe(true);
    expect(seen[0]).toBe("uploading");
    expect(seen).toContain("queued");
    // Nothing stays staged once applied.
    expect(
      psql(
        `select count(*) from public.backup_job_rows where user_id = '${byJob.user.userId}'`,
      ),
    ).toBe("0");

    // Chunks, one of them sent twice, make one list; a job is applied once.
    const { client } = byJob.user;
    const job = await must<string>(client.rpc("backup_job_begin"));
    const sale = (litros: number) => ({
      fecha_inicio: "2026-02-01",
      fecha_cierre: "2026-02-07",
      litros,
      tipo: "Vaca",
      precio_cop: 1,
      precio_usd: 1,
    });
    const put = (first: number, litros: number[]) =>
      must<number>(
        client.rpc("backup_job_put", {
          p_job: job,
          p_list: "sales",
          p_from: "sales",
          p_first: first,
          p_rows: litros.map(sale),
        }),
      );
    expect(await put(1, [901, 902])).toBe(2);
    expect(await put(3, [903])).toBe(1);
    expect(await put(1, [901, 902])).toBe(0);
    const before = salesOf(byJob.farm);
    const lists = { sales: { from: "sales", rows: 4 } };
    const short = await client.rpc("backup_job_apply", {
      p_job: job,
      p_lists: lists,
    });
    expect(short.error?.message).toMatch(
      /^El respaldo no llegó completo al servidor \(lista «sales»: 3 de 4 registros\)/,
    );
    expect(salesOf(byJob.farm)).toBe(before);
    lists.sales.rows = 3;
    const reply = await must<{ lists: Record<string, { added: number }> }>(
      client.rpc("backup_job_apply", { p_job: job, p_lists: lists }),
    );
    expect(reply.lists.sales.added).toBe(3);
    expect(salesOf(byJob.farm)).toBe(before + 3);
    const again = await client.rpc("backup_job_apply", {
      p_job: job,
      p_lists: lists,
    });
    expect(again.error?.message).toBe("Esta importación ya se aplicó.");
    expect(salesOf(byJob.farm)).toBe(before + 3);
  }, 120_000);

  it("runs one job per account, and nobody else reads, adds to, applies or drops it", async () => {
    const ana = await farmer("ana");
    const beto = await farmer("beto");
    const job = await must<string>(ana.user.client.rpc("backup_job_begin"));
    await must(
      ana.user.client.rpc("backup_job_put", {
        p_job: job,
        p_list: "sales",
        p_from: "sales",
        p_first: 1,
        p_rows: [{ fecha_inicio: "2026-02-01", litros: 5 }],
      }),
    );
    const second = await ana.user.client.rpc("backup_job_begin");
    expect(second.error?.message).toMatch(
      /^Ya hay una importación de respaldo en curso en esta cuenta/,
    );
    // Another account has its own job meanwhile.
    const betoJob = await must<string>(
      beto.user.client.rpc("backup_job_begin"),
    );

    const other = beto.user.client;
    expect(await must(other.from("backup_job_rows").select("*"))).toEqual([]);
    expect(await must(other.from("backup_jobs").select("id"))).toEqual([
      { id: betoJob },
    ]);
    const attempts = [
      other.rpc("backup_job_put", {
        p_job: job,
        p_list: "sales",
        p_from: "sales",
        p_first: 2,
        p_rows: [{ litros: 6 }],
      }),
      other.rpc("backup_job_apply", {
        p_job: job,
        p_lists: { sales: { from: "sales", rows: 1 } },
      }),
      other
        .from("backup_job_rows")
        .insert({ job_id: job, list: "sales", src: "sales", ord: 9, rec: {} }),
    ];
    for (const attempt of await Promise.all(attempts)) {
      expect(attempt.error).not.toBeNull();
      expect(attempt.error!.message).not.toContain("does not exist");
    }
    expect(await must(other.rpc("backup_job_status", { p_job: job }))).toBe(
      "gone",
    );
    await must(other.rpc("backup_job_cancel", { p_job: job }));
    await must(other.from("backup_jobs").delete().eq("id", job));
    expect(
      psql(
        `select count(*) from public.backup_job_rows where job_id = '${job}'`,
      ),
    ).toBe("1");
    expect(salesOf(ana.farm)).toBe(0);

    // Dropped by its own account, the next job may start.
    await must(ana.user.client.rpc("backup_job_cancel", { p_job: job }));
    expect(
      psql(
        `select count(*) from public.backup_job_rows where job_id = '${job}'`,
      ),
    ).toBe("0");
    await must(ana.user.client.rpc("backup_job_begin"));
  }, 60_000);

  it("a client that leaves mid-apply leaves the farm as it was and its job not applied", async () => {
    const owner = await farmer("seva");
    const job = await must<string>(owner.user.client.rpc("backup_job_begin"));
    stageSales(job, owner.user.userId, 100_000);
    const session = (await owner.user.client.auth.getSession()).data.session!;
    const leave = new AbortController();
    const call = fetch(`${cloud.url}/rest/v1/rpc/backup_job_apply`, {
      method: "POST",
      headers: {
        apikey: cloud.key,
        authorization: `Bearer ${session.access_token}`,
        "content-type": "application/json",
      },
      body: JSON.stringify({
        p_job: job,
        p_lists: { sales: { from: "sales", rows: 100_000 } },
      }),
      signal: leave.signal,
    }).catch(() => null);
    await until(
      async () =>
        (await must(
          owner.user.client.rpc("backup_job_status", { p_job: job }),
        )) === "applying",
      "the apply to start",
    );
    leave.abort();
    await call;
    await until(() => !applying(), "the apply to be cancelled", 10_000);
    expect(salesOf(owner.farm)).toBe(0);
    expect(
      await must(owner.user.client.rpc("backup_job_status", { p_job: job })),
    ).toBe("uploading");
  }, 120_000);

  it("a gateway killed mid-apply leaves the farm as it was", async () => {
    const owner = await farmer("cortada");
    // A second gateway over the same database, to be killed; the database outlives it.
    const doomed = (await launchThrowawayCloud(["--database-url", cloud.db!]))!;
    try {
      const email = (await owner.user.client.auth.getUser()).data.user!.email!;
      const client = createClient(doomed.url, doomed.key, {
        auth: { persistSession: false, autoRefreshToken: false },
      });
      const signIn = await client.auth.signInWithPassword({
        email,
        password: "Pradera2026!",
      });
      expect(signIn.error).toBeNull();
      const job = await must<string>(client.rpc("backup_job_begin"));
      stageSales(job, owner.user.userId, 100_000);
      // Sent (a request goes when it is awaited or handed a callback); never answered.
      void client
        .rpc("backup_job_apply", {
          p_job: job,
          p_lists: { sales: { from: "sales", rows: 100_000 } },
        })
        .then(
          () => undefined,
          () => undefined,
        );
      await until(applying, "the apply to start");
      process.kill(doomed.pid!, "SIGKILL");
      await until(() => !applying(), "the database to stop the apply", 15_000);
      expect(salesOf(owner.farm)).toBe(0);
      expect(
        await must(owner.user.client.rpc("backup_job_status", { p_job: job })),
      ).toBe("uploading");
    } finally {
      try {
        process.kill(doomed.pid!, "SIGKILL");
      } catch {
        // Already gone.
      }
      if (doomed.dataDir)
        rmSync(doomed.dataDir, { recursive: true, force: true });
    }
  }, 120_000);
});
