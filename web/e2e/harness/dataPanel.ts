// The settings' data panel, reached as a user reaches it.
import type { Page } from 'playwright-core';

/** Opens the settings at the section "Datos" and waits for its panel. */
export async function openDataPanel(page: Page) {
  await page.getByRole('button', { name: 'Ajustes' }).first().click();
  await page
    .getByRole('navigation', { name: 'Secciones de configuración' })
    .getByRole('button', { name: 'Datos' })
    .click();
  const panel = page.getByTestId('data-panel');
  await panel.waitFor();
  return panel;
}
