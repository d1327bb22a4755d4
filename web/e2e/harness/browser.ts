import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type BrowserContext } from 'playwright-core';

const ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

export interface Browser {
  context: BrowserContext;
  close: () => Promise<void>;
}

/** Debian's Chromium with a fresh profile folder; never a downloaded browser. */
export async function launchBrowser(
  viewport = { width: 1280, height: 800 },
  place: { locale?: string; timezoneId?: string } = {},
): Promise<Browser> {
  const profile = await mkdtemp(join(tmpdir(), 'corralix-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    args: ARGS,
    headless: true,
    viewport,
    ...place,
  });
  // Waits end when the page shows what they wait for; this only bounds a failure on a busy machine.
  context.setDefaultTimeout(60_000);
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
