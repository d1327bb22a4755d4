import type { Page } from 'playwright-core';
import { auditContrast } from './auditContrast';
import { auditDialogCover } from './auditDialogCover';
import { auditFixedColumns } from './auditFixedColumns';
import { auditPhoneTargets } from './auditPhoneTargets';

/**
 * What a person would find wrong on the screen as it is: the page or a box that scrolls sideways
 * (other than a table box marked `data-scroll-x`, which shows its cue), a control or text cut off
 * at the window's edge, a control that another element covers, an input or list narrower than
 * what it shows, and text cut to a stub. Checks the top layer: the newest dialog, else the layout.
 * Covered controls count as the screen rests, scrolled to its top. Then what a phone and every
 * theme need besides: thumb-size controls and one-column forms, a dialog that dims the whole
 * window, readable text, and a wide table's identity kept in view.
 */
export async function auditLayout(page: Page): Promise<string[]> {
  const atRest = await page.evaluate(audit, 'top');
  const rest = [
    ...(await auditPhoneTargets(page)),
    ...(await auditDialogCover(page)),
    ...(await auditContrast(page)),
    ...(await auditFixedColumns(page)),
  ];
  if (!atRest.scrolled) return [...atRest.problems, ...rest];
  // At the bottom the header lies over what scrolled under it, as it should: only the rest of
  // what is wrong counts there.
  const atBottom = await page.evaluate(audit, 'bottom');
  await page.evaluate(() => {
    const column = document.querySelector('[data-testid="main-layout"] > .overflow-y-auto');
    if (column) column.scrollTop = 0;
  });
  const uncovered = atBottom.problems.filter((p) => !p.startsWith('covered:'));
  return [...new Set([...atRest.problems, ...uncovered]), ...rest];
}

function audit(where: string): { problems: string[]; scrolled: boolean } {
  const W = window.innerWidth;
  const H = window.innerHeight;
  const problems: string[] = [];
  const name = (e: Element) =>
    `${e.tagName.toLowerCase()} "${(e.getAttribute('aria-label') || (e as HTMLInputElement).placeholder || e.textContent || '').trim().slice(0, 40)}"`;
  const shown = (e: Element) => {
    const r = e.getBoundingClientRect();
    const s = getComputedStyle(e);
    return r.width > 1 && r.height > 1 && s.visibility !== 'hidden' && Number(s.opacity) > 0.05;
  };
  const inScroller = (e: Element) => e.closest('[data-scroll-x]') !== null;

  const dialogs = [...document.querySelectorAll('[role="dialog"]')].filter(shown);
  const scope: Element =
    dialogs[dialogs.length - 1] ?? document.querySelector('[data-testid="main-layout"]') ?? document.body;

  // The screen's own scrolling column, to look at its top and at its bottom.
  const column = dialogs.length
    ? null
    : document.querySelector('[data-testid="main-layout"] > .overflow-y-auto');
  let scrolled = false;
  if (column && column.scrollHeight > column.clientHeight + 1) {
    column.scrollTop = where === 'top' ? 0 : column.scrollHeight;
    scrolled = true;
  }

  // The outermost element inside `box` that reaches past its right edge.
  const widest = (box: Element) => {
    const edge = box.getBoundingClientRect().right;
    const past = [...box.querySelectorAll('*')].filter(
      (c) => c.getBoundingClientRect().right > edge + 1 && !c.parentElement?.closest('[data-scroll-x]'),
    );
    const far = past.sort((a, b) => b.getBoundingClientRect().right - a.getBoundingClientRect().right)[0];
    return far ? ` (by ${name(far).slice(0, 50)} .${far.className.toString().slice(0, 80)})` : '';
  };
  const sideways = (e: Element) => e.scrollWidth > e.clientWidth + 1;
  if (sideways(document.documentElement))
    problems.push(`the page scrolls sideways by ${document.documentElement.scrollWidth - W}px`);
  for (const e of scope.querySelectorAll('*')) {
    const s = getComputedStyle(e);
    if (
      (s.overflowX === 'auto' || s.overflowX === 'scroll') &&
      sideways(e) &&
      !e.hasAttribute('data-scroll-x') &&
      shown(e)
    )
      problems.push(
        `sideways scroll of ${e.scrollWidth - e.clientWidth}px in ${name(e).slice(0, 60)}${widest(e)}`,
      );
  }

  const controls = [
    ...scope.querySelectorAll('button, a[href], input, select, textarea, [role="combobox"]'),
  ].filter(shown);
  // Behind a dialog-free screen, the sticky header and the phone's bottom bar are the edges of
  // what shows: the screen scrolls under them.
  let [topEdge, bottomEdge] = [0, H];
  if (!dialogs.length) {
    const header = document.querySelector('[data-testid="app-header"]');
    const bar = [...document.querySelectorAll('nav.z-nav')].find(shown);
    if (header) topEdge = header.getBoundingClientRect().bottom;
    if (bar) bottomEdge = bar.getBoundingClientRect().top;
  }
  const onFrame = (e: Element) => e.closest('[data-testid="app-header"], nav') !== null;
  // The visible part of an element: the window cut by every box that clips it.
  const visibleRect = (e: Element) => {
    let { left, right, top, bottom } = e.getBoundingClientRect();
    for (let p = e.parentElement; p; p = p.parentElement) {
      const s = getComputedStyle(p);
      if (s.overflowX !== 'visible' || s.overflowY !== 'visible') {
        const r = p.getBoundingClientRect();
        left = Math.max(left, r.left);
        right = Math.min(right, r.right);
        top = Math.max(top, r.top);
        bottom = Math.min(bottom, r.bottom);
      }
    }
    return {
      left: Math.max(left, 0),
      right: Math.min(right, W),
      top: Math.max(top, onFrame(e) ? 0 : topEdge),
      bottom: Math.min(bottom, onFrame(e) ? H : bottomEdge),
    };
  };

  for (const e of controls) {
    const r = e.getBoundingClientRect();
    if (!inScroller(e) && (r.left < -1 || r.right > W + 1)) {
      problems.push(`cut at the window's edge [${Math.round(r.left)}..${Math.round(r.right)}]: ${name(e)}`);
      continue;
    }
    const v = visibleRect(e);
    if (v.right - v.left < 4 || v.bottom - v.top < 4) continue; // scrolled out of its box
    const x = (v.left + v.right) / 2;
    const y = (v.top + v.bottom) / 2;
    const hit = document.elementFromPoint(x, y);
    if (hit && hit !== e && !e.contains(hit) && !(e as HTMLInputElement).labels?.[0]?.contains(hit)) {
      problems.push(`covered: ${name(e)} under ${name(hit).slice(0, 50)}`);
    }
  }

  // An input, or a list's chosen entry, that shows less than what it holds or what a farmer types.
  const ctx = document.createElement('canvas').getContext('2d')!;
  const textWidth = (e: Element, text: string) => {
    const s = getComputedStyle(e);
    ctx.font = `${s.fontStyle} ${s.fontWeight} ${s.fontSize} ${s.fontFamily}`;
    return ctx.measureText(text).width;
  };
  for (const e of controls) {
    const s = getComputedStyle(e);
    const pad = parseFloat(s.paddingLeft) + parseFloat(s.paddingRight);
    const room = (e as HTMLElement).clientWidth - pad;
    let text = '';
    let extra = 0;
    // A typed value may run on under the caret; a list's choice is read, not edited: it shows whole.
    let keep = 12;
    if (e instanceof HTMLInputElement) {
      if (!['text', 'number', 'search', 'email', 'tel', 'password', ''].includes(e.type)) continue;
      const sample = e.type === 'number' ? '999.9' : 'ABC123';
      text = e.value || e.placeholder || sample;
      if (!e.value && e.placeholder && textWidth(e, sample) > textWidth(e, e.placeholder)) text = sample;
      if (e.type === 'number') extra = 14; // the stepper
    } else if (e instanceof HTMLSelectElement) {
      text = e.selectedOptions[0]?.textContent ?? '';
      extra = 18; // the arrow
      keep = 24;
    } else continue;
    const need = Math.min(textWidth(e, text), textWidth(e, text.slice(0, keep))) + extra;
    if (room + 1 < need)
      problems.push(
        `narrower than its content (${Math.round(room)}px for ${Math.round(need)}px): ${name(e)}`,
      );
  }

  // Text wider than its own box, spilling over its card or under its neighbour.
  for (const e of scope.querySelectorAll('*')) {
    const own = [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent!.trim() !== '');
    if (!own || inScroller(e) || !shown(e)) continue;
    const s = getComputedStyle(e);
    if (s.display === 'inline' || s.overflowX !== 'visible' || e instanceof HTMLButtonElement) continue;
    const el = e as HTMLElement;
    if (el.scrollWidth > el.clientWidth + 1)
      problems.push(`text spills ${el.scrollWidth - el.clientWidth}px out of its box: ${name(e)}`);
  }

  // Text cut by an ellipsis to a stub of a word or two characters, or squeezed to nothing.
  for (const e of scope.querySelectorAll('*')) {
    const s = getComputedStyle(e);
    if (s.textOverflow !== 'ellipsis' || s.visibility === 'hidden' || !e.textContent?.trim()) continue;
    // Not laid out (display: none), or kept for screen readers only, as a collapsed sidebar's labels.
    if (e.getClientRects().length === 0 || e.closest('.sr-only')) continue;
    const el = e as HTMLElement;
    if (el.scrollWidth > el.clientWidth + 1 && el.clientWidth < textWidth(e, 'ABCDE'))
      problems.push(`cut to a stub (${el.clientWidth}px): ${name(e)}`);
  }

  return { problems, scrolled };
}
