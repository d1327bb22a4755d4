// How an assistant answer is cut into titled sections, lines and bold pieces. Everything stays
// text: the answer is never read as markup.

export interface AnswerSection {
  emoji: string;
  title: string;
  content: string;
}

export type AnswerLine =
  | { kind: 'gap' }
  | { kind: 'numbered'; number: string; text: string }
  | { kind: 'bullet'; text: string }
  | { kind: 'paragraph'; text: string };

export interface InlinePiece {
  bold: boolean;
  text: string;
}

/** The emoji that open a section; the two with U+FE0F must carry it. */
export const SECTION_EMOJI = [
  '🔍',
  '💊',
  '📋',
  '⚠️',
  '✅',
  '📊',
  '💡',
  '🎯',
  '📌',
  '🏥',
  '💉',
  '🌿',
  '⚕️',
] as const;

const escape = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const HEADING = new RegExp(`(${SECTION_EMOJI.map(escape).join('|')})\\s*\\*\\*([^*]+)\\*\\*`, 'gu');

const FALLBACK = { emoji: '💬', title: 'Respuesta' };

export function answerSections(text: string): AnswerSection[] {
  const sections: AnswerSection[] = [];
  let current = { ...FALLBACK };
  let start = 0;
  for (const match of text.matchAll(HEADING)) {
    sections.push({ ...current, content: text.slice(start, match.index).trim() });
    current = { emoji: match[1], title: match[2].trim() };
    start = match.index + match[0].length;
  }
  sections.push({ ...current, content: text.slice(start).trim() });
  const kept = sections.filter((s) => s.content !== '');
  return kept.length > 0 ? kept : [{ ...FALLBACK, content: text }];
}

export function answerLine(line: string): AnswerLine {
  if (line.trim() === '') return { kind: 'gap' };
  const numbered = /^(\d+\.)\s+(.+)$/u.exec(line);
  if (numbered) return { kind: 'numbered', number: numbered[1], text: numbered[2] };
  const bullet = /^[-•]\s+(.+)$/u.exec(line);
  if (bullet) return { kind: 'bullet', text: bullet[1] };
  return { kind: 'paragraph', text: line };
}

export function inlinePieces(text: string): InlinePiece[] {
  return text
    .split(/(\*\*[^*]+\*\*)/u)
    .filter((piece) => piece !== '')
    .map((piece) =>
      piece.length > 4 && piece.startsWith('**') && piece.endsWith('**')
        ? { bold: true, text: piece.slice(2, -2) }
        : { bold: false, text: piece },
    );
}
