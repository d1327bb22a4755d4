import { writeFile } from 'node:fs/promises';
import type { Page } from 'playwright-core';

/**
 * Saves a picture of the page once two pictures in a row are the same, so it shows the screen
 * as the user sees it when the entrance animations have ended, however slow the machine is.
 */
export async function screenshotAtRest(page: Page, path: string, timeoutMs = 30_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  let last = await page.screenshot({ animations: 'disabled' });
  for (;;) {
    const next = await page.screenshot({ animations: 'disabled' });
    if (next.equals(last)) return writeFile(path, next);
    if (Date.now() > deadline) throw new Error(`the screen was still moving after ${timeoutMs} ms: ${path}`);
    last = next;
  }
}
