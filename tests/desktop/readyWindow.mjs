// One window with its page loaded, shared by all the tests of a file.
import { before, after } from "node:test";
import { launch } from "./host.mjs";

/** Launches the window before the file's tests and stops it after them; `onReady` gets the host. */
export function readyWindowForFile(onReady) {
  let host;
  before(async () => {
    host = await launch();
    await host.pageReady();
    onReady(host);
  });
  after(async () => {
    await host?.stop();
  });
}
