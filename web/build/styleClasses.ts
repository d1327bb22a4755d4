import { readFileSync, readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
import postcss from 'postcss';
import tailwind from 'tailwindcss';
import type { Config } from 'tailwindcss';
import ts from 'typescript';

/** A word of a string in the page's code, and where it stands. */
export interface ClassToken {
  token: string;
  file: string;
  line: number;
}

/**
 * Utility families whose unknown names are a mistake rather than a word: a class such as
 * `text-success` or `bg-surface-raised` that the style configuration does not define produces no
 * CSS at all, and the screen silently keeps the inherited colour or size.
 */
const FAMILIES = [
  'text',
  'bg',
  'border',
  'border-[xytrbl]',
  'ring',
  'ring-offset',
  'shadow',
  'from',
  'via',
  'to',
  'fill',
  'stroke',
  'outline',
  'divide',
  'placeholder',
  'decoration',
  'accent',
  'caret',
  'w',
  'h',
  'min-w',
  'max-w',
  'min-h',
  'max-h',
  'size',
  'p[xytrbl]?',
  'm[xytrbl]?',
  'gap(-[xy])?',
  'space-[xy]',
  'top',
  'left',
  'right',
  'bottom',
  'inset(-[xy])?',
  'z',
  'opacity',
  'rounded(-[tblr]{1,2})?',
  'font',
  'leading',
  'tracking',
  'grid-cols',
  'grid-rows',
  'col-span',
  'row-span',
  'flex',
  'items',
  'justify',
  'self',
  'overflow(-[xy])?',
  'translate-[xy]',
  'scale',
  'rotate',
  'duration',
  'ease',
  'delay',
  'transition',
  'backdrop-blur',
  'blur',
  'line-clamp',
  'whitespace',
  'break',
  'order',
  'basis',
  'grow',
  'shrink',
  'cursor',
  'select',
  'pointer-events',
  'object',
  'aspect',
  'columns',
];
// Variants (`md:`, `hover:`, `[&>svg]:`), then `!`, a minus and the family with its value.
const UTILITY = new RegExp(`^(?:(?:\\[[^\\]]*\\]|[\\w-]+):)*!?-?(?:${FAMILIES.join('|')})-[\\w\\[./#]`);

// Values of style properties that read like a utility but are never used as a class.
const CSS_VALUES = new Set([
  'border-box',
  'content-box',
  'padding-box',
  'flex-start',
  'flex-end',
  'stroke-dashoffset',
]);

/** The words of every string and template piece of one source file. */
export function classTokensOf(file: string, text: string): ClassToken[] {
  const kind = file.endsWith('x') ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  const source = ts.createSourceFile(file, text, ts.ScriptTarget.Latest, true, kind);
  const out: ClassToken[] = [];
  const visit = (node: ts.Node) => {
    let value: string | null = null;
    let joinedBefore = false; // the piece continues an interpolation: its first word is cut
    let joinedAfter = false; // an interpolation follows: its last word is cut
    if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node)) value = node.text;
    else if (ts.isTemplateHead(node)) [value, joinedAfter] = [node.text, true];
    else if (ts.isTemplateMiddle(node)) [value, joinedBefore, joinedAfter] = [node.text, true, true];
    else if (ts.isTemplateTail(node)) [value, joinedBefore] = [node.text, true];
    if (value !== null) {
      let words = value.split(/\s+/);
      if (joinedBefore && !/^\s/.test(value)) words = words.slice(1);
      if (joinedAfter && !/\s$/.test(value)) words = words.slice(0, -1);
      const line = source.getLineAndCharacterOfPosition(node.getStart()).line + 1;
      for (const token of words) if (token) out.push({ token, file, line });
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  return out;
}

const unescapeCss = (s: string) =>
  s.replace(/\\([0-9a-fA-F]{1,6}) ?|\\(.)/g, (_, hex: string | undefined, ch: string | undefined) =>
    hex ? String.fromCodePoint(parseInt(hex, 16)) : (ch as string),
  );

/** The class names the selectors of a style sheet name. */
export function classesOfCss(css: string): Set<string> {
  const names = new Set<string>();
  postcss.parse(css).walkRules((rule) => {
    for (const m of rule.selector.matchAll(/\.((?:\\[0-9a-fA-F]{1,6} ?|\\.|[\w-])+)/g))
      names.add(unescapeCss(m[1]));
  });
  return names;
}

/** The class names Tailwind, with the page's configuration, makes CSS for among `words`. */
export async function generatedClasses(config: Config, words: readonly string[]): Promise<Set<string>> {
  if (words.length === 0) return new Set();
  const result = await postcss([
    tailwind({ ...config, content: [{ raw: words.join(' '), extension: 'html' }] }),
  ]).process('@tailwind base; @tailwind components; @tailwind utilities;', { from: undefined });
  return classesOfCss(result.css);
}

/**
 * The words that have the shape of a utility class but produce no CSS: neither Tailwind with the
 * page's configuration nor the page's own style sheets define them.
 */
export async function unknownStyleClasses(
  config: Config,
  tokens: readonly ClassToken[],
  ownCss: readonly string[],
): Promise<ClassToken[]> {
  const candidates = tokens.filter((t) => UTILITY.test(t.token) && !CSS_VALUES.has(t.token));
  const known = await generatedClasses(config, [...new Set(candidates.map((t) => t.token))]);
  for (const css of ownCss) for (const name of classesOfCss(css)) known.add(name);
  return candidates.filter((t) => !known.has(t.token));
}

/** Every .ts and .tsx file under the folders Tailwind scans, tests and test fakes left out. */
export function pageSourceFiles(webDir: string, config: Config): string[] {
  const globs = (Array.isArray(config.content) ? config.content : config.content.files) as string[];
  const roots = globs.filter((g) => g.includes('/**/')).map((g) => join(webDir, g.split('/**/')[0]));
  const files: string[] = [];
  const walk = (dir: string) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) {
        if (entry.name !== 'testing' && entry.name !== 'node_modules') walk(path);
      } else if (/\.tsx?$/.test(entry.name) && !/\.(test|bench)\.tsx?$/.test(entry.name)) {
        files.push(path);
      }
    }
  };
  roots.forEach(walk);
  return files.map((f) => relative(webDir, f)).sort();
}

/** The page's own style sheets beside its code. */
export function pageStyleSheets(webDir: string, files: readonly string[]): string[] {
  const sheets = new Set<string>(['index.css']);
  for (const file of files) {
    for (const m of readFileSync(join(webDir, file), 'utf8').matchAll(/^import '\.\/([\w./-]+\.css)';$/gm)) {
      sheets.add(join(file, '..', m[1]));
    }
  }
  return [...sheets].map((s) => readFileSync(join(webDir, s), 'utf8'));
}
