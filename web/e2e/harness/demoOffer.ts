import type { BrowserContext, Page } from 'playwright-core';

/**
 * Marks the demo data offer as already answered by `userId`, as for a user who met it before, so
 * flows about other things never find it over the layout. The offer's own flows leave it out.
 */
export async function demoOfferAnswered(target: Page | BrowserContext, userId: string): Promise<void> {
  await target.addInitScript((id) => localStorage.setItem(`demo-prompt-shown:${id}:global`, 'true'), userId);
}
