import { brotliCompressSync, gzipSync } from 'node:zlib';
import type { Plugin } from 'vite';
import type { OutputBundle, OutputChunk } from 'rollup';

/** Chunks a first screen needs: the entry's static imports, then each named lazy unit with its own. */
export function firstScreenChunks(bundle: OutputBundle, lazyUnits: string[]): Set<string> {
  const chunks = Object.values(bundle).filter((o): o is OutputChunk => o.type === 'chunk');
  const byName = new Map(chunks.map((c) => [c.fileName, c]));
  const needed = new Set<string>();
  const visit = (fileName: string) => {
    if (needed.has(fileName)) return;
    needed.add(fileName);
    for (const imported of byName.get(fileName)?.imports ?? []) visit(imported);
  };
  for (const c of chunks) if (c.isEntry) visit(c.fileName);
  for (const c of chunks) {
    if (c.facadeModuleId && lazyUnits.some((unit) => c.facadeModuleId!.endsWith(unit))) visit(c.fileName);
  }
  return needed;
}

const kB = (bytes: number) => `${(bytes / 1024).toFixed(1)} kB`;

function sizes(codes: string[]) {
  let gzip = 0;
  let brotli = 0;
  for (const code of codes) {
    gzip += gzipSync(code, { level: 9 }).length;
    brotli += brotliCompressSync(code).length;
  }
  return { gzip, brotli };
}

/**
 * The benchmarks' one-line form of the share: the first screen's gzip size, and its share of all
 * scripts as the ratio. Module screens add to every script but the first screen's, so the share
 * must stay under a third as they land.
 */
export function shareFigure(screen: string, firstGzip: number, allGzip: number): string {
  const ratio = (firstGzip / allGzip).toFixed(3);
  return `${screen} scripts, share of all scripts (gzip): ${kB(firstGzip)} ratio ${ratio} (aim < 0.33)`;
}

/** Prints the compressed size of the scripts the first screen loads, beside that of all scripts. */
export function bundleSizeReport(screen: string, lazyUnits: string[]): Plugin {
  return {
    name: 'corralix-bundle-size',
    apply: 'build',
    generateBundle(_options, bundle) {
      const chunks = Object.values(bundle).filter((o): o is OutputChunk => o.type === 'chunk');
      const first = firstScreenChunks(bundle, lazyUnits);
      const all = sizes(chunks.map((c) => c.code));
      const before = sizes(chunks.filter((c) => first.has(c.fileName)).map((c) => c.code));
      const share = ((100 * before.gzip) / all.gzip).toFixed(1);
      console.log(
        `\nbundle: scripts loaded before the ${screen} shows: ${first.size} files, ` +
          `${kB(before.gzip)} gzip, ${kB(before.brotli)} brotli`,
      );
      console.log(
        `bundle: all scripts: ${chunks.length} files, ${kB(all.gzip)} gzip, ${kB(all.brotli)} brotli`,
      );
      console.log(`bundle: the ${screen} needs ${share} % of all script bytes (gzip)`);
      console.log(shareFigure(screen, before.gzip, all.gzip));
    },
  };
}
