import { useState } from 'react';
import { Bot } from 'lucide-react';
import { VetChatDialog } from './VetChatDialog';

/** The shell's floating assistant button and the dialog it opens (mounted closed). */
export function VetChatLauncher() {
  const [open, setOpen] = useState(false);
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
      <VetChatDialog isOpen={open} onClose={() => setOpen(false)} />
    </>
  );
}
