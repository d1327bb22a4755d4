import type { Page } from 'playwright-core';

/**
 * A table wider than its box keeps the row's identity in view while it scrolls sideways: scrolled
 * to its right end, its leading fixed columns still show at the box's left edge, they hold the
 * column that names the row (the animal's code, the calf, the employee) when the table has one,
 * and they are more than a row number or a check box.
 */
export async function auditFixedColumns(page: Page): Promise<string[]> {
  return page.evaluate(audit);
}

function audit(): string[] {
  const problems: string[] = [];
  const naming = /c[óo]digo|arete|chip|animal|cr[íi]a|madre|empleado|nombre/i;
  const shown = (e: Element) => {
    const r = e.getBoundingClientRect();
    const s = getComputedStyle(e);
    return r.width > 1 && r.height > 1 && s.visibility !== 'hidden' && Number(s.opacity) > 0.05;
  };
  const dialogs = [...document.querySelectorAll('[role="dialog"]')].filter(shown);
  const scope: Element =
    dialogs[dialogs.length - 1] ?? document.querySelector('[data-testid="main-layout"]') ?? document.body;
  // What a cell shows: its text, and the values of the fields typed into it.
  const words = (e: Element | undefined) =>
    [
      e?.textContent ?? '',
      ...[...(e?.querySelectorAll<HTMLInputElement>('input:not([type="checkbox"]), select') ?? [])].map(
        (f) => f.value,
      ),
    ]
      .join(' ')
      .replace(/\s+/g, ' ')
      .trim();

  for (const box of scope.querySelectorAll<HTMLElement>('[data-scroll-x]')) {
    const table = box.querySelector('table');
    if (!table || !shown(box) || box.scrollWidth <= box.clientWidth + 1) continue;
    const head = table.tHead?.rows[table.tHead.rows.length - 1];
    const rows = [...(table.tBodies[0]?.rows ?? [])].filter((r) => r.cells.length === head?.cells.length);
    if (!head || rows.length === 0) continue;
    const title = words(head).slice(0, 50);
    const was = box.scrollLeft;
    box.scrollLeft = box.scrollWidth;
    const left = box.getBoundingClientRect().left;
    let fixed = 0;
    while (
      fixed < head.cells.length &&
      getComputedStyle(rows[0].cells[fixed]).position === 'sticky' &&
      rows[0].cells[fixed].getBoundingClientRect().left >= left - 1
    )
      fixed++;
    const where = [...rows[0].cells]
      .slice(0, 3)
      .map((c) => `${getComputedStyle(c).position}@${Math.round(c.getBoundingClientRect().left - left)}`)
      .join(' ');
    box.scrollLeft = was;

    if (fixed === 0) {
      problems.push(`wide table [${title}] keeps no column in view while it scrolls`);
      continue;
    }
    const named = [...head.cells].findIndex((c) => naming.test(words(c)));
    if (named >= fixed)
      problems.push(
        `wide table [${title}] keeps "${words(head.cells[0]) || '(no title)'}" in view, not "${words(head.cells[named])}" (${where})`,
      );
    // A field for the row's code, still empty on a new row, names the row all the same.
    const entry = (c: Element) => c.querySelector('input:not([type="checkbox"]):not([type="radio"]), select');
    const fixedText = (r: HTMLTableRowElement) =>
      [...r.cells]
        .slice(0, fixed)
        .map((c) => (entry(c) ? 'field' : words(c)))
        .join('');
    if (rows.every((r) => /^#?\d*$/.test(fixedText(r))))
      problems.push(`wide table [${title}] keeps only a row number or a check box in view (${where})`);
  }
  return problems;
}
