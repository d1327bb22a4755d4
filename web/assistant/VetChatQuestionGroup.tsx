import { useState } from 'react';
import { ChevronDown, ChevronUp } from 'lucide-react';

/** A foldable group of suggested questions, open at first. */
export function VetChatQuestionGroup({
  icon,
  title,
  questions,
  onSelect,
}: {
  icon: string;
  title: string;
  questions: readonly string[];
  onSelect: (question: string) => void;
}) {
  const [open, setOpen] = useState(true);
  return (
    <div className="rounded-lg border border-edge">
      <button
        type="button"
        aria-expanded={open}
        className="flex w-full items-center gap-2 px-3 py-2 text-left text-sm font-semibold text-content"
        onClick={() => setOpen((o) => !o)}
      >
        <span aria-hidden="true">{icon}</span>
        <span className="flex-1">{title}</span>
        {open ? <ChevronUp size={14} aria-hidden="true" /> : <ChevronDown size={14} aria-hidden="true" />}
      </button>
      {open && (
        <div className="space-y-1 px-3 pb-3">
          {questions.map((q) => (
            <button
              key={q}
              type="button"
              className="flex w-full gap-2 rounded px-2 py-1 text-left text-sm text-content-dim hover:bg-[var(--bg-card-hover)]"
              onClick={() => onSelect(q)}
            >
              <span aria-hidden="true">›</span>
              {q}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
