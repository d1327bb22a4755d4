// The host's token and spreadsheet services as local fakes (the test build's own, run as a
// process), and the key file and environment that point a window at them.
import { spawn } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { createInterface } from "node:readline";

export async function startSheetsFakes() {
  const build = process.env.CORRALIX_BUILD_DIR;
  const child = spawn(
    join(build, "src", "google_sheets", "corralix_sheets_fakes"),
    [],
    {
      stdio: ["pipe", "pipe", "inherit"],
      env: { ...process.env, ASAN_OPTIONS: "detect_leaks=0" },
    },
  );
  const exited = new Promise((resolve) => child.once("exit", resolve));
  const lines = createInterface({ input: child.stdout })[
    Symbol.asyncIterator
  ]();
  const nextLine = async () => {
    const { value, done } = await lines.next();
    if (done) throw new Error("the spreadsheet fakes ended");
    return JSON.parse(value);
  };
  const info = await nextLine();
  return {
    spreadsheetId: info.spreadsheet_id,
    /**
     * Environment for a window whose export uses the fakes; the key file goes where the export
     * looks first (the `_KEYSTORE` folder beside the project folder).
     */
    windowEnv(root) {
      const farm = join(root, "farm");
      mkdirSync(join(farm, "_KEYSTORE"), { recursive: true });
      writeFileSync(join(farm, "_KEYSTORE", "credentials.json"), info.key_json);
      return {
        CORRALIX_TEST_PROJECT_DIR: join(farm, "app"),
        CORRALIX_TEST_SHEETS_SERVICES: `${info.token_url}|${info.sheets_base}|${info.ca_file}`,
      };
    },
    /** What the fakes hold: tabs, tokens issued and the requests (decoded targets). */
    report() {
      child.stdin.write("report\n");
      return nextLine();
    },
    async stop() {
      child.stdin.end();
      await exited;
    },
  };
}
