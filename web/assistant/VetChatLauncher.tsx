import { useCallback, useEffect, useState } from 'react';
import { Bot } from 'lucide-react';
import { useAnyLayerOpen } from '@/ui/dialogs';
import type { VetChatDialog as Dialog } from './VetChatDialog';

/**
 * The shell's floating assistant button and the dialog it opens (mounted closed). The dialog's code
 * is fetched once the shell is up, not with it; a click before it arrives opens it on arrival.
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
  // It steps aside while a dialog or a drop-down list is open, so it never lies over its controls.
  const aside = useAnyLayerOpen();
  return (
    <>
      <button
        type="button"
        className={`fixed bottom-24 right-4 z-40 flex h-14 w-14 items-center justify-center rounded-full bg-semantic-success text-white shadow-lg transition-opacity md:bottom-6 md:right-6 ${aside ? 'pointer-events-none opacity-0' : ''}`}
        aria-hidden={aside || undefined}
        tabIndex={aside ? -1 : undefined}
        aria-label="Asistente Veterinario IA"
        title="Asistente Veterinario IA"
        onClick={() => {
          if (!VetChatDialog) load();
          setOpen(true);
        }}
      >
        <Bot size={24} aria-hidden="true" />
      </button>
      {VetChatDialog && <VetChatDialog isOpen={open} onClose={() => setOpen(false)} />}
    </>
  );
}
