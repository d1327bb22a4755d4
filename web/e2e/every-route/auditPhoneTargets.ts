import type { Page } from 'playwright-core';

/** The height a thumb needs: WCAG's target size, with Material's 48 dp as the anchor. */
export const PHONE_TARGET_PX = 40;
/** Under this width a form is one column. */
export const PHONE_WIDTH_PX = 480;

/**
 * On a phone: every control of the top layer (the newest dialog, else the layout) at least
 * PHONE_TARGET_PX tall, a check box or radio counted with its label, and no two fields of a form
 * or dialog side by side (a table's row, which scrolls sideways in its box, excepted).
 */
export async function auditPhoneTargets(page: Page): Promise<string[]> {
  return page.evaluate(audit, { target: PHONE_TARGET_PX, phone: PHONE_WIDTH_PX });
}

function audit({ target, phone }: { target: number; phone: number }): string[] {
  if (window.innerWidth >= phone) return [];
  const problems = new Set<string>();
  const name = (e: Element) =>
    `${e.tagName.toLowerCase()} "${(e.getAttribute('aria-label') || (e as HTMLInputElement).placeholder || e.textContent || '').trim().slice(0, 40)}"`;
  const shown = (e: Element) => {
    const r = e.getBoundingClientRect();
    const s = getComputedStyle(e);
    return r.width > 1 && r.height > 1 && s.visibility !== 'hidden' && Number(s.opacity) > 0.05;
  };
  const dialogs = [...document.querySelectorAll('[role="dialog"]')].filter(shown);
  const scope: Element =
    dialogs[dialogs.length - 1] ?? document.querySelector('[data-testid="main-layout"]') ?? document.body;

  // A link inside a sentence is exempt, as WCAG exempts it: the sentence sets its height.
  const inSentence = (e: Element) =>
    e.tagName === 'A' &&
    getComputedStyle(e).display === 'inline' &&
    [...(e.parentElement?.childNodes ?? [])].some(
      (n) => n !== e && n.nodeType === Node.TEXT_NODE && n.textContent!.trim() !== '',
    );
  const controls = [
    ...scope.querySelectorAll(
      'button, a[href], input:not([type="hidden"]), select, textarea, [role="combobox"], [role="tab"]',
    ),
  ].filter((e) => shown(e) && !inSentence(e));
  for (const e of controls) {
    let height = e.getBoundingClientRect().height;
    if (e instanceof HTMLInputElement && ['checkbox', 'radio'].includes(e.type)) {
      const label = e.closest('label') ?? e.labels?.[0];
      if (label) height = Math.max(height, label.getBoundingClientRect().height);
    }
    if (height < target - 0.5) problems.add(`control ${Math.round(height)}px tall: ${name(e)}`);
  }

  // Fields of one form on one line: their boxes share most of a line and do not overlap sideways.
  const isField = (e: Element) =>
    !(e instanceof HTMLInputElement) ||
    !['checkbox', 'radio', 'range', 'hidden', 'color', 'button', 'submit', 'file'].includes(e.type);
  const forms = [...scope.querySelectorAll('form'), ...(dialogs.length ? [scope] : [])];
  for (const form of forms) {
    const fields = [...form.querySelectorAll('input, select, textarea, [role="combobox"]')].filter(
      (e) => isField(e) && shown(e) && !e.closest('[data-scroll-x]'),
    );
    const rects = fields.map((e) => e.getBoundingClientRect());
    for (let i = 0; i < fields.length; i++)
      for (let j = i + 1; j < fields.length; j++) {
        const [a, b] = [rects[i], rects[j]];
        const shared = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
        const apart = a.right <= b.left + 1 || b.right <= a.left + 1;
        if (apart && shared > Math.min(a.height, b.height) / 2)
          problems.add(`fields side by side in a form: ${name(fields[i])} | ${name(fields[j])}`);
      }
  }
  return [...problems];
}
