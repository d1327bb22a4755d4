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
    click: (label) =>
      host.eval(`
        const b = [...document.querySelectorAll('button')].find((x) => x.textContent.trim() === ${JSON.stringify(label)});
        if (!b) throw new Error('no button ' + ${JSON.stringify(label)});
        b.click();
        return true;
      `),
  };
}
