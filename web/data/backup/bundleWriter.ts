// Writes the "normalized-v2" document piece by piece: the same text `bundleText` gives for the
// same rows, handed on in chunks of about `chunkChars`, so memory holds one chunk, never the farm.
import { AS_STORED, VALUES, type Row } from './rowRules';

/** Where the document's text goes, chunk after chunk. */
export type TextSink = (text: string) => Promise<void>;

/** Text handed on in chunks of about this many characters. */
export const BUNDLE_CHUNK_CHARS = 1 << 20;

/**
 * Members of a list as they stand inside the document, two levels in, each after its line break:
 * written as the one list of an object, which puts them at that depth, and cut out of it. One
 * call per page of rows instead of one per row, and no pass to indent them again.
 */
function elements(members: readonly Row[]): string {
  const text = JSON.stringify({ l: members }, null, 2);
  return text.slice('{\n  "l": ['.length, text.length - '\n  ]\n}'.length);
}

export class BundleWriter {
  private parts: string[] = [];
  private size = 0;
  private inList = 0;

  constructor(
    private readonly sink: TextSink,
    private readonly chunkChars = BUNDLE_CHUNK_CHARS,
  ) {}

  /** The document's head, built at `now`. */
  async begin(now: Date): Promise<void> {
    const head = {
      version: '2.3.0',
      export_date: now.toISOString(),
      source: 'CorralixCloud',
      schema: 'normalized-v2',
    };
    const text = JSON.stringify(head, null, 2);
    // Without its closing brace: the lists follow.
    await this.put(text.slice(0, text.lastIndexOf('\n')));
  }

  /** Opens the list `member`; its rows follow through `rows`. */
  async openList(member: string): Promise<void> {
    this.inList = 0;
    await this.put(`,\n  ${JSON.stringify(member)}: [`);
  }

  /** Rows of the open list, already made into members. */
  async rows(members: readonly Row[]): Promise<void> {
    if (members.length > 0) {
      this.push(`${this.inList === 0 ? '' : ','}${elements(members)}`);
      this.inList += members.length;
    }
    if (this.size >= this.chunkChars) await this.flush();
  }

  async closeList(): Promise<void> {
    await this.put(this.inList === 0 ? ']' : '\n  ]');
  }

  /** Closes the document, saying its values are kept as stored, and hands on what is left. */
  async end(): Promise<void> {
    this.push(`,\n  ${JSON.stringify(VALUES)}: ${JSON.stringify(AS_STORED)}\n}`);
    await this.flush();
  }

  private push(text: string) {
    this.parts.push(text);
    this.size += text.length;
  }

  private async put(text: string) {
    this.push(text);
    if (this.size >= this.chunkChars) await this.flush();
  }

  private async flush() {
    if (this.parts.length === 0) return;
    const text = this.parts.join('');
    this.parts = [];
    this.size = 0;
    await this.sink(text);
  }
}
