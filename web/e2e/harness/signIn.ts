// The sign-in form and the first-run wizard, as a user goes through them.
import type { BrowserContext, Page } from 'playwright-core';

export interface Credentials {
  email: string;
  password: string;
}

/** Types the account into the sign-in form and sends it; the caller waits for what follows. */
export async function signIn(page: Page, account: Credentials): Promise<void> {
  await page.getByLabel('Email', { exact: true }).fill(account.email);
  await page.getByLabel('Contraseña', { exact: true }).fill(account.password);
  await page.getByRole('button', { name: 'Iniciar Sesión' }).click();
}

/** Names the first farm in the first-run wizard, takes the fattening preset and waits for the layout. */
export async function throughWizard(page: Page, farm: string): Promise<void> {
  await page.getByLabel('Nombre de tu finca').fill(farm);
  await page.getByRole('button', { name: 'Continuar' }).click();
  await page.getByRole('button', { name: /Ceba \/ Carne/ }).click();
  await page.getByTestId('main-layout').waitFor();
}

/** Every module that opens its introduction by itself on a first visit. */
export const TUTORIAL_MODULES = [
  'sales',
  'health',
  'inventory',
  'genealogy',
  'reproduction',
  'weaning',
  'milk_weighing',
  'supplies',
  'documents',
  'activities',
  'ceba',
  'personnel',
  'potreros',
  'tracer',
];

/** Marks every module's introduction as seen by `userId` but `keep`, so only flows about one meet it. */
export async function tutorialsSeen(target: Page | BrowserContext, userId: string, keep: string[] = []) {
  await target.addInitScript(
    ([id, modules]) => {
      for (const m of modules as string[]) localStorage.setItem(`tutorial-seen:${id}:${m}`, 'true');
    },
    [userId, TUTORIAL_MODULES.filter((m) => !keep.includes(m))] as const,
  );
}
