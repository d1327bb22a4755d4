import { afterAll, beforeAll, expect, inject, it } from 'vitest';
import { artifactsDir } from './harness/artifacts';
import { screenshotAtRest } from './harness/screenAtRest';
import { launchBrowser, type Browser } from './harness/browser';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());

it.each([
  ['military', 'MIL', 'rgb(15, 16, 18)'],
  ['notion', 'NOT', 'rgb(255, 255, 255)'],
  ['nothing', 'NTH', 'rgb(0, 0, 0)'],
  ['aurora', 'AUR', 'rgb(246, 244, 238)'],
])('the sign-in screen under %s, picked with %s, survives a reload', async (theme, button, background) => {
  const page = await browser.context.newPage();
  await page.goto(inject('pageOrigin'));
  await page.getByText('Bienvenido de nuevo').waitFor();
  await page.getByRole('button', { name: button, exact: true }).click();
  await page.reload();
  await page.getByText('Bienvenido de nuevo').waitFor();
  expect(await page.evaluate(() => document.body.className)).toBe(`theme-${theme}`);
  expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe(background);
  await screenshotAtRest(page, `${artifactsDir()}sign-in-${theme}.png`);
  await page.close();
});
