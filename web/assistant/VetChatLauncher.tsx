import { useCallback, useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { Bot } from 'lucide-react';
import type { VetChatDialog as Dialog } from './VetChatDialog';

/**
 * The assistant's round button, in the header where it never lies over a screen's controls, and
 * the dialog it opens (mounted closed, above the page). The dialog's code is fetched once the
 * shell is up, not with it; a click before it arrives opens it on arrival.
 */
export function VetChatLauncher() {
  const [open, setOpen] = useState(false);
  const [VetChatDialog, setDialog] = useState<typeof Dialog | null>(null);
  // A failed fetch is tried again on the next click.
  const load = useCallback(() => {
    import('./VetChatDialog').then(
      (m) => setDialog(() => m.VetChatDialog),
      () => {},
    );
  }, []);
  useEffect(load, [load]);
  return (
    <>
      <button
        type="button"
        className="flex h-9 w-9 shrink-0 items-center justify-center rounded-full bg-semantic-success text-white shadow"
        aria-label="Asistente Veterinario IA"
        title="Asistente Veterinario IA"
        onClick={() => {
          if (!VetChatDialog) load();
          setOpen(true);
        }}
      >
        <Bot size={18} aria-hidden="true" />
      </button>
      {VetChatDialog &&
        createPortal(<VetChatDialog isOpen={open} onClose={() => setOpen(false)} />, document.body)}
    </>
  );
}
