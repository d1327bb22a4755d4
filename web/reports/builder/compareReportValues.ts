const DMY = /^(\d{1,2})[/-](\d{1,2})[/-](\d{2,4})$/;
const YMD = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;
const collator = new Intl.Collator('es', { numeric: true, sensitivity: 'base' });

const isEmpty = (v: unknown) => v === undefined || v === null || v === '';

function asDate(text: string): number | null {
  let m = DMY.exec(text);
  if (m) {
    const year = m[3].length === 2 ? 2000 + Number(m[3]) : Number(m[3]);
    return new Date(year, Number(m[2]) - 1, Number(m[1])).getTime();
  }
  m = YMD.exec(text);
  if (m) return new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])).getTime();
  return null;
}

// "3.5 kg" reads 3.5; "1.234,56" reads 1.23456 (the comma is dropped); "Bs. 1.234" is no number.
function asNumber(text: string): number | null {
  const kept = text.replace(/[^0-9.-]/g, '');
  if (kept === '' || kept === '-' || kept === '.') return null;
  const n = Number(kept);
  return Number.isFinite(n) ? n : null;
}

/** The order of the row selector's column sort: empty values last, then numbers, dates, text. */
export function compareReportValues(a: unknown, b: unknown): number {
  const ea = isEmpty(a);
  const eb = isEmpty(b);
  if (ea && eb) return 0;
  if (ea) return 1;
  if (eb) return -1;
  if (typeof a === 'number' && typeof b === 'number') return a - b;
  if (typeof a === 'boolean' && typeof b === 'boolean') return Number(a) - Number(b);
  const ta = String(a);
  const tb = String(b);
  const da = asDate(ta);
  const db = asDate(tb);
  if (da !== null && db !== null) return da - db;
  const na = asNumber(ta);
  const nb = asNumber(tb);
  if (na !== null && nb !== null) return na - nb;
  return collator.compare(ta, tb);
}
