import { AlertCircle } from 'lucide-react';

export const inputClass =
  'w-full rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content';

/** The dialog's error line; nothing while there is none. */
export function BirthDialogError({ message }: { message: string }) {
  if (!message) return null;
  return (
    <p
      role="alert"
      className="flex items-center gap-2 rounded-lg border border-semantic-danger/40 bg-semantic-danger/10 p-2 text-sm text-semantic-danger"
    >
      <AlertCircle size={16} /> {message}
    </p>
  );
}
