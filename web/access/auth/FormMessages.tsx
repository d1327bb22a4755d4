import { AlertCircle, CheckCircle2 } from 'lucide-react';

export function ErrorBox({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <div
      role="alert"
      className="mb-4 flex items-start gap-2 rounded-lg border border-semantic-danger/30 bg-semantic-danger/10 p-3 text-sm text-semantic-danger"
    >
      <AlertCircle size={18} className="mt-0.5 shrink-0" aria-hidden="true" />
      <span className="min-w-0 break-words">{text}</span>
    </div>
  );
}

export function NoticeBox({ title, text }: { title?: string; text: string | null }) {
  if (!text) return null;
  return (
    <div
      role="status"
      className="mb-4 flex items-start gap-2 rounded-lg border border-semantic-success/30 bg-semantic-success/10 p-3 text-sm text-semantic-success"
    >
      <CheckCircle2 size={18} className="mt-0.5 shrink-0" aria-hidden="true" />
      <div className="min-w-0 break-words">
        {title && <p className="font-semibold">{title}</p>}
        <p>{text}</p>
      </div>
    </div>
  );
}
