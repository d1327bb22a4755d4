// One database session as the owner of the throwaway cloud's database, kept open for a whole
// run: a history reads the farm's rows after every step, and a fresh psql for each read spends
// more time connecting and planning than reading. Statements prepared once are planned once.
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import type { FarmCloud } from "../farmCloud";

export class OwnerSession {
  private readonly child: ChildProcessWithoutNullStreams;
  private out = "";
  private err = "";
  private marks = 0;
  private queue: Promise<unknown> = Promise.resolve();
  private waiting: (() => void) | null = null;
  private readonly prepared = new Set<string>();

  constructor(cloud: FarmCloud) {
    if (!cloud.db) throw new Error("the cloud names no database");
    this.child = spawn(
      "psql",
      ["-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=0", cloud.db],
      {
        stdio: "pipe",
      },
    );
    this.child.stdout
      .setEncoding("utf8")
      .on("data", (chunk: string) => this.heard(() => (this.out += chunk)));
    this.child.stderr
      .setEncoding("utf8")
      .on("data", (chunk: string) => this.heard(() => (this.err += chunk)));
    // Later statements of the session plan each prepared statement once, for any farm.
    void this.query("set plan_cache_mode = force_generic_plan");
  }

  private heard(take: () => void) {
    take();
    this.waiting?.();
  }

  /** Runs one statement; its output, trimmed, or its error thrown. */
  query(sql: string): Promise<string> {
    const run = this.queue.then(() => this.send(sql));
    this.queue = run.catch(() => undefined);
    return run;
  }

  /** Runs a statement prepared under `name` (made from `sql` on first use) with the arguments. */
  execute(name: string, sql: string, args: readonly string[]): Promise<string> {
    const literals = args.map((a) => `'${a.replaceAll("'", "''")}'`).join(", ");
    const prepare = this.prepared.has(name)
      ? ""
      : `prepare ${name} as ${sql};\n`;
    this.prepared.add(name);
    return this.query(`${prepare}execute ${name}(${literals})`).catch(
      (error: unknown) => {
        if (prepare) this.prepared.delete(name);
        throw error;
      },
    );
  }

  private async send(sql: string): Promise<string> {
    const mark = `__history_${++this.marks}__`;
    this.child.stdin.write(`${sql};\n\\echo ${mark}\n\\warn ${mark}\n`);
    while (!(
      this.out.includes(`${mark}\n`) && this.err.includes(`${mark}\n`)
    )) {
      if (this.child.exitCode !== null)
        throw new Error(`psql ended: ${this.err}`);
      await new Promise<void>((resolve) => (this.waiting = resolve));
    }
    const output = this.out.slice(0, this.out.indexOf(`${mark}\n`));
    const error = this.err.slice(0, this.err.indexOf(`${mark}\n`));
    this.out = this.out.slice(this.out.indexOf(`${mark}\n`) + mark.length + 1);
    this.err = this.err.slice(this.err.indexOf(`${mark}\n`) + mark.length + 1);
    if (/\bERROR:/.test(error))
      throw new Error(`${error.trim()}\nin: ${sql.slice(0, 2000)}`);
    return output.trim();
  }

  async close(): Promise<void> {
    if (this.child.exitCode !== null) return;
    const ended = new Promise((resolve) => this.child.once("exit", resolve));
    this.child.stdin.end();
    await ended;
  }
}
