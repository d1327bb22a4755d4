import { lazy, Suspense, useState } from 'react';
import { Bot } from 'lucide-react';

// The dialog and its answer rendering are fetched on the first click, not with the shell.
const VetChatDialog = lazy(() => import('./VetChatDialog').then((m) => ({ default: m.VetChatDialog })));

/** The shell's floating assistant button and the dialog it opens (mounted from its first opening). */
export function VetChatLauncher() {
  const [open, setOpen] = useState(false);
  // Once opened the dialog stays mounted, so that the conversation outlives a close.
  const [used, setUsed] = useState(false);
  if (open && !used) setUsed(true);
  return (
    <>
      <button
        type="button"
        className="fixed bottom-24 right-4 z-40 flex h-14 w-14 items-center justify-center rounded-full bg-semantic-success text-white shadow-lg md:bottom-6"
        aria-label="Asistente Veterinario IA"
        title="Asistente Veterinario IA"
        onClick={() => setOpen(true)}
      >
        <Bot size={24} aria-hidden="true" />
      </button>
      {used && (
        <Suspense fallback={null}>
          <VetChatDialog isOpen={open} onClose={() => setOpen(false)} />
        </Suspense>
      )}
    </>
  );
}
