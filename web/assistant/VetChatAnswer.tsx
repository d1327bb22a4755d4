import { useEffect, useRef, useState } from 'react';
import { Check, ChevronDown, ChevronUp, Copy } from 'lucide-react';
import { answerLine, answerSections, inlinePieces } from './answerSections';

function Inline({ text }: { text: string }) {
  return (
    <>
      {inlinePieces(text).map((piece, i) =>
        piece.bold ? (
          <strong key={i} className="font-bold text-semantic-success">
            {piece.text}
          </strong>
        ) : (
          <span key={i}>{piece.text}</span>
        ),
      )}
    </>
  );
}

function SectionBody({ content }: { content: string }) {
  return (
    <div className="space-y-1 text-sm text-content">
      {content.split('\n').map((raw, i) => {
        const line = answerLine(raw);
        switch (line.kind) {
          case 'gap':
            return <div key={i} className="h-2" data-line="gap" />;
          case 'numbered':
            return (
              <div key={i} className="flex" data-line="numbered">
                <span className="w-6 shrink-0 font-bold text-semantic-success">{line.number}</span>
                <span>
                  <Inline text={line.text} />
                </span>
              </div>
            );
          case 'bullet':
            return (
              <div key={i} className="flex gap-2" data-line="bullet">
                <span className="text-semantic-success">•</span>
                <span>
                  <Inline text={line.text} />
                </span>
              </div>
            );
          case 'paragraph':
            return (
              <p key={i} data-line="paragraph">
                <Inline text={line.text} />
              </p>
            );
        }
      })}
    </div>
  );
}

/** An assistant answer as titled, foldable cards; built from elements, never from markup. */
export function VetChatAnswer({ content }: { content: string }) {
  const [folded, setFolded] = useState<ReadonlySet<string>>(new Set());
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );

  const toggle = (title: string) =>
    setFolded((prev) => {
      const next = new Set(prev);
      if (next.has(title)) next.delete(title);
      else next.add(title);
      return next;
    });

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(content);
      setCopied(true);
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => setCopied(false), 2000);
    } catch (error) {
      console.error('Copy failed:', error);
    }
  };

  return (
    <div className="space-y-2" data-testid="vet-chat-answer">
      <div className="flex justify-end">
        <button
          type="button"
          className="flex items-center gap-1 text-xs text-content-muted"
          onClick={() => void copy()}
        >
          {copied ? <Check size={12} aria-hidden="true" /> : <Copy size={12} aria-hidden="true" />}
          {copied ? 'Copiado' : 'Copiar'}
        </button>
      </div>
      {answerSections(content).map((section, i) => {
        const open = !folded.has(section.title);
        const first = i === 0;
        return (
          <div
            key={i}
            data-section={section.title}
            className={`rounded-lg border ${first ? 'border-semantic-success/40 bg-semantic-success/10' : 'border-edge'}`}
          >
            <button
              type="button"
              aria-expanded={open}
              className="flex w-full items-center gap-2 px-3 py-2 text-left"
              onClick={() => toggle(section.title)}
            >
              <span aria-hidden="true">{section.emoji}</span>
              <span className={`flex-1 font-semibold ${first ? 'text-semantic-success' : 'text-content'}`}>
                {section.title}
              </span>
              {open ? (
                <ChevronUp size={14} aria-hidden="true" />
              ) : (
                <ChevronDown size={14} aria-hidden="true" />
              )}
            </button>
            {open && (
              <div className="px-3 pb-3">
                <SectionBody content={section.content} />
              </div>
            )}
          </div>
        );
      })}
    </div>
  );
}
