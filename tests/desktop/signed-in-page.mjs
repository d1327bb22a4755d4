// Helpers for window tests of the signed-in page.
import { waitUntil } from "./host.mjs";

// The signed-in shell needs only a session the client holds in storage (valid for an hour);
// no account service is asked.
export const SIGN_IN = `
  const now = Math.floor(Date.now() / 1000);
  localStorage.setItem('sb-127-auth-token', JSON.stringify({
    access_token: 'a.b.c', token_type: 'bearer', expires_in: 3600, expires_at: now + 3600,
    refresh_token: 'r', user: { id: '5f0c4d0e-1d2a-4c1f-9a55-0d5f4b1e2a10', aud: 'authenticated',
    role: 'authenticated', email: 'granjero@finca.test', app_metadata: {}, user_metadata: {},
    created_at: new Date().toISOString() },
  }));
  return true;
`;

export function pageHelpers(host) {
  const pageText = () => host.eval("return document.body.innerText");
  // The shown, enabled button named `label` (its text, a label inside it, or its aria-label).
  const pressable = (label, within, press) =>
    waitUntil(
      () =>
        host.eval(`
          const name = ${JSON.stringify(label)};
          const scope = document.querySelector(${JSON.stringify(within)});
          const b = [...(scope ? scope.querySelectorAll('button') : [])].find(
            (x) => (x.getAttribute('aria-label') === name || [x, ...x.querySelectorAll('span')].some((e) => e.textContent.trim() === name))
              && x.getClientRects().length > 0 && !x.disabled);
          if (!b) return false;
          if (${press}) b.click();
          return true;
        `),
      `the button ${label} could be pressed`,
    );
  return {
    pageText,
    reload: () => host.reload(),
    async waitForText(text, ms = 180000) {
      try {
        await waitUntil(
          async () => (await pageText().catch(() => "")).includes(text),
          `"${text}" showed`,
          ms,
        );
      } catch (error) {
        throw new Error(`${error.message}:\n${await pageText()}`);
      }
    },
    /** Waits until the button named `label` can be pressed, then presses it. */
    click: (label, within = "body") => pressable(label, within, true),
    /** Waits until the button named `label` shows and can be pressed. */
    waitForButton: (label, within = "body") => pressable(label, within, false),
    clickElement: (selector) =>
      host.eval(
        `document.querySelector(${JSON.stringify(selector)}).click(); return true;`,
      ),
    /** Types into a field, once it shows and takes input, the way React hears it. */
    fill: (selector, value) =>
      waitUntil(
        () =>
          host.eval(`
            const el = document.querySelector(${JSON.stringify(selector)});
            if (!el || el.disabled) return false;
            Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, ${JSON.stringify(value)});
            el.dispatchEvent(new Event('input', { bubbles: true }));
            return true;
          `),
        `the field ${selector} took input`,
      ),
    /** Submits the form that holds the element. */
    submit: (selector) =>
      host.eval(
        `document.querySelector(${JSON.stringify(selector)}).form.requestSubmit(); return true;`,
      ),
    /** Waits until an element matches `selector` (or, with `gone`, until none does). */
    waitForSelector: (selector, { gone = false, ms = 180000 } = {}) =>
      waitUntil(
        async () =>
          (await host
            .eval(
              `return document.querySelector(${JSON.stringify(selector)}) !== null`,
            )
            .catch(() => null)) === !gone,
        `${selector} ${gone ? "went" : "showed"}`,
        ms,
      ),
  };
}

/**
 * Signs `account` in through the page's form onto `farm`, the demo offer answered before as for
 * a returning user, and waits for the layout.
 */
export async function signInOnFarm(host, page, account, farm) {
  await host.eval(`
    localStorage.setItem('corralix_active_hacienda:${account.userId}', '${farm}');
    localStorage.setItem('demo-prompt-shown:${account.userId}:global', 'true');
    return true;
  `);
  await page.waitForText("Iniciar Sesión");
  await page.fill("#auth-email", account.email);
  await page.fill("#auth-password", account.password);
  await page.submit("#auth-email");
  await page.waitForSelector('[data-testid="main-layout"]');
}
