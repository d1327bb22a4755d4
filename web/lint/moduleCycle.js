// Modules reach each other only through their index.ts, which never re-exports a screen, so two
// modules that import each other (however far round) form a circle that no file-level cycle
// check sees. This rule reads which module imports which once per lint run and reports the
// import that closes a circle between modules, type imports included.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';

const modulesDir = path.join(import.meta.dirname, '..', 'modules');
const moduleImport = /(?:\bfrom\s*|\bimport\s*\(\s*|\bimport\s+)['"]@\/modules\/([A-Za-z]+)(?:['"/])/g;

function sourceFiles(dir) {
  return readdirSync(dir).flatMap((name) => {
    const full = path.join(dir, name);
    if (statSync(full).isDirectory()) return sourceFiles(full);
    return /\.(ts|tsx)$/.test(name) ? [full] : [];
  });
}

let graph;
function moduleGraph() {
  if (graph) return graph;
  graph = new Map();
  for (const name of readdirSync(modulesDir)) {
    if (!statSync(path.join(modulesDir, name)).isDirectory()) continue;
    const targets = new Set();
    for (const file of sourceFiles(path.join(modulesDir, name))) {
      for (const [, target] of readFileSync(file, 'utf8').matchAll(moduleImport)) {
        if (target !== name) targets.add(target);
      }
    }
    graph.set(name, targets);
  }
  return graph;
}

/** The modules from `start` to `goal` along the imports, or null when `goal` is out of reach. */
function route(start, goal) {
  const seen = new Set([start]);
  const queue = [[start]];
  while (queue.length) {
    const trail = queue.shift();
    const last = trail[trail.length - 1];
    if (last === goal) return trail;
    for (const next of moduleGraph().get(last) ?? []) {
      if (seen.has(next)) continue;
      seen.add(next);
      queue.push([...trail, next]);
    }
  }
  return null;
}

export const noModuleCycle = {
  meta: {
    type: 'problem',
    docs: { description: 'Forbid modules that import each other, however far round.' },
    schema: [],
    messages: {
      circle: 'Modules import each other in a circle: {{circle}}. Move what both need to one side.',
    },
  },
  create(context) {
    const relative = path.relative(modulesDir, context.physicalFilename);
    const own = relative.startsWith('..') ? null : relative.split(path.sep)[0];
    if (!own) return {};
    const check = (node) => {
      const source = node.source;
      if (!source || typeof source.value !== 'string') return;
      const target = /^@\/modules\/([A-Za-z]+)(?:\/|$)/.exec(source.value)?.[1];
      if (!target || target === own || !moduleGraph().has(target)) return;
      const back = route(target, own);
      if (back)
        context.report({ node: source, messageId: 'circle', data: { circle: [own, ...back].join(' → ') } });
    };
    return {
      ImportDeclaration: check,
      ExportNamedDeclaration: check,
      ExportAllDeclaration: check,
      ImportExpression: check,
    };
  },
};
