// A farm's rows as the database holds them, and the comparison of two farms row for row with the
// ids of one mapped to the other's: the restore gives rows fresh ids in another account.
import { psqlOn, type FarmCloud } from "../farmCloud";

type Row = Record<string, unknown>;

export interface BackupTable {
  tbl: string;
  /** The parent table and column of a list embedded in its parent's records. */
  through: { table: string; column: string } | null;
}

/** Columns the comparison leaves out: the owner, the farm and the times a write stamps. */
const NOT_COMPARED = new Set([
  "user_id",
  "hacienda_id",
  "updated_at",
  "created_by_profile_id",
]);

/** The backup's tables in restore order, and every reference among them. */
export function backupShape(cloud: FarmCloud) {
  const tables: BackupTable[] = JSON.parse(
    psqlOn(
      cloud,
      `select jsonb_agg(jsonb_build_object('tbl', l.tbl, 'through', case when l.parent_list is null then null
         else jsonb_build_object('table', p.tbl, 'column', l.parent_column) end) order by l.pos)
       from public.backup_lists() l left join public.backup_lists() p on p.list = l.parent_list`,
    ),
  );
  const refs: { tbl: string; col: string; target: string }[] = JSON.parse(
    psqlOn(
      cloud,
      "select jsonb_agg(jsonb_build_object('tbl', tbl, 'col', col, 'target', target)) from public.backup_references()",
    ),
  );
  return { tables, refs };
}

/** Every row of the farm's backed-up tables, children through their parents. */
export function farmRows(
  cloud: FarmCloud,
  farm: string,
  tables: BackupTable[],
): Record<string, Row[]> {
  const parts = tables.map(({ tbl, through }) => {
    const where = through
      ? `${through.column} in (select id from public.${through.table} where hacienda_id = '${farm}')`
      : `hacienda_id = '${farm}'`;
    return `'${tbl}', (select coalesce(jsonb_agg(to_jsonb(t)), '[]') from public.${tbl} t where ${where})`;
  });
  return JSON.parse(
    psqlOn(cloud, `select jsonb_build_object(${parts.join(", ")})`),
  );
}

/**
 * Pairs the rows of two farms table by table, parents first: a row's key is its values with its
 * references put through the id map made so far (those into its own table or later ones left
 * as markers). Answers the differences: rows of one farm without their like in the other, and
 * references that did not follow their row.
 */
export function compareFarms(
  before: Record<string, Row[]>,
  after: Record<string, Row[]>,
  tables: BackupTable[],
  refs: { tbl: string; col: string; target: string }[],
): string[] {
  const ids = new Map<string, string>();
  const done = new Set<string>();
  const problems: string[] = [];
  const counterIds = (rows: Row[]) =>
    rows.some((r) => typeof r.id === "number");
  for (const { tbl } of tables) {
    const own = refs.filter((r) => r.tbl === tbl);
    const keyOf = (row: Row, mapped: boolean) => {
      const out: Row = {};
      for (const [col, value] of Object.entries(row)) {
        if (NOT_COMPARED.has(col) || col === "id") continue;
        const ref = own.find((r) => r.col === col);
        if (ref && value !== null && value !== "") {
          out[col] = !done.has(ref.target)
            ? "(later)"
            : mapped
              ? (ids.get(`${ref.target}:${String(value)}`) ??
                `(unknown ${String(value)})`)
              : value;
        } else out[col] = value;
      }
      return JSON.stringify(out, Object.keys(out).sort());
    };
    const a = before[tbl] ?? [];
    const b = after[tbl] ?? [];
    const waiting = new Map<string, Row[]>();
    for (const row of b) {
      const key = keyOf(row, false);
      waiting.set(key, [...(waiting.get(key) ?? []), row]);
    }
    for (const row of a) {
      const key = keyOf(row, true);
      const match = waiting.get(key)?.shift();
      if (!match) {
        problems.push(`${tbl}: no row like ${key}`);
        continue;
      }
      if (!counterIds([row]))
        ids.set(`${tbl}:${String(row.id)}`, String(match.id));
    }
    for (const [key, rows] of waiting)
      for (const _ of rows) problems.push(`${tbl}: a row more, ${key}`);
    done.add(tbl);
  }
  // References into the same table or later ones, now that every id is paired. A column that
  // may name a row of several tables (a feed entry's source) follows the one its id was given.
  for (const { tbl } of tables) {
    const columns = new Set(
      refs.filter((r) => r.tbl === tbl).map((r) => r.col),
    );
    for (const col of columns) {
      const targets = refs
        .filter((r) => r.tbl === tbl && r.col === col)
        .map((r) => r.target);
      for (const row of before[tbl] ?? []) {
        const value = row[col];
        if (value === null || value === "" || value === undefined) continue;
        const mine = ids.get(`${tbl}:${String(row.id)}`);
        const restored = (after[tbl] ?? []).find((r) => String(r.id) === mine);
        if (!restored) continue;
        const expected = targets
          .map((target) => ids.get(`${target}:${String(value)}`))
          .find((id) => id !== undefined);
        if (restored[col] !== expected)
          problems.push(
            `${tbl}.${col}: ${String(value)} became ${String(restored[col])}, not ${String(expected)}`,
          );
      }
    }
  }
  return problems;
}
