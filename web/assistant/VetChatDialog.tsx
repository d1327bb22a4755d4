import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { motion } from 'framer-motion';
import { useRouterState } from '@tanstack/react-router';
import { AlertCircle, Bot, Loader2, Send, Sparkles, User, X } from 'lucide-react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { useDialogFrame } from '@/ui/dialogs/useDialogFrame';
import { sendVetChatMessage } from './sendVetChatMessage';
import { SUGGESTED_QUESTIONS, vetChatContext } from './vetChatContext';
import type { VetChatMessage } from './vetChatTypes';
import { VetChatAnswer } from './VetChatAnswer';
import { VetChatQuestionGroup } from './VetChatQuestionGroup';
import { failureText } from '@/ui/notices/failureText';

const GROUPS = [
  { icon: '🏥', title: 'Consultas Veterinarias', questions: SUGGESTED_QUESTIONS.slice(0, 4) },
  { icon: '📊', title: 'Datos de la Hacienda', questions: SUGGESTED_QUESTIONS.slice(4, 8) },
  { icon: '🌿', title: 'Buenas Prácticas', questions: SUGGESTED_QUESTIONS.slice(8, 11) },
];

/** The veterinary assistant's chat; the conversation lives as long as the shell that mounts it. */
export function VetChatDialog({ isOpen, onClose }: { isOpen: boolean; onClose: () => void }) {
  const path = useRouterState({ select: (s) => s.location.pathname });
  const { activeHacienda } = useHacienda();
  const farmId = activeHacienda?.id;
  const farmName = activeHacienda?.nombre;
  const context = useMemo(
    () => vetChatContext(path, farmId ? { id: farmId, nombre: farmName } : null),
    [path, farmId, farmName],
  );
  const [messages, setMessages] = useState<VetChatMessage[]>([]);
  const [input, setInput] = useState('');
  const [pending, setPending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const endRef = useRef<HTMLDivElement>(null);
  // The conversation as the next question sees it, even before React re-renders.
  const conversation = useRef<VetChatMessage[]>([]);
  // Escape and the focus trap of every dialog; the look stays the assistant's own.
  const panel = useRef<HTMLDivElement>(null);
  useDialogFrame({ isOpen, onClose, closeOnEsc: true, panel });

  useEffect(() => {
    if (isOpen) inputRef.current?.focus();
  }, [isOpen]);
  useEffect(() => {
    endRef.current?.scrollIntoView?.({ behavior: 'smooth' });
  }, [messages, pending]);

  const append = (message: VetChatMessage) => {
    conversation.current = [...conversation.current, message];
    setMessages(conversation.current);
  };

  const send = async (question?: string) => {
    const text = question ?? input.trim();
    if (!text || pending) return;
    append({ role: 'user', content: text });
    setInput('');
    setError(null);
    setPending(true);
    try {
      const reply = await sendVetChatMessage(
        conversation.current.map(({ role, content }) => ({ role, content })),
        context,
      );
      append({ role: 'assistant', content: reply });
    } catch (failure) {
      setError(failureText(failure, 'Error al conectar con el asistente'));
    } finally {
      setPending(false);
    }
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter' && !e.shiftKey) {
      e.preventDefault();
      void send();
    }
  };

  if (!isOpen) return null;
  return (
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/60 p-4 backdrop-blur-sm"
      onClick={onClose}
      data-testid="vet-chat-backdrop"
    >
      <motion.div
        ref={panel}
        tabIndex={-1}
        role="dialog"
        aria-modal="true"
        aria-labelledby="vet-chat-title"
        className="flex max-h-[80vh] w-full max-w-[42rem] flex-col overflow-hidden rounded-2xl border border-edge bg-surface-main"
        initial={{ opacity: 0, scale: 0.9 }}
        animate={{ opacity: 1, scale: 1 }}
        onClick={(e) => e.stopPropagation()}
      >
        <header className="flex items-center gap-3 border-b border-edge bg-semantic-success/10 px-4 py-3">
          <span className="flex h-9 w-9 items-center justify-center rounded-lg bg-semantic-success text-white">
            <Bot size={18} aria-hidden="true" />
          </span>
          <div className="flex-1">
            <h2 id="vet-chat-title" className="font-bold text-content">
              Asistente Veterinario IA
            </h2>
            <p className="text-xs text-content-muted">Powered by Llama 3.3</p>
          </div>
          <button type="button" className="btn-icon btn btn-ghost" aria-label="Cerrar" onClick={onClose}>
            <X size={16} aria-hidden="true" />
          </button>
        </header>

        <div className="flex-1 space-y-3 overflow-y-auto p-4" data-testid="vet-chat-messages">
          {messages.length === 0 ? (
            <div className="space-y-3">
              <div className="text-center">
                <Sparkles className="mx-auto text-semantic-success" size={28} aria-hidden="true" />
                <p className="font-semibold text-content">¿En qué puedo ayudarte?</p>
                <p className="text-sm text-content-dim">
                  Pregúntame sobre síntomas, tratamientos, dosis o cualquier consulta veterinaria.
                </p>
              </div>
              {GROUPS.map((g) => (
                <VetChatQuestionGroup key={g.title} {...g} onSelect={(q) => void send(q)} />
              ))}
            </div>
          ) : (
            messages.map((m, i) =>
              m.role === 'user' ? (
                <div key={i} className="flex justify-end gap-2" data-role="user">
                  <p className="max-w-[80%] whitespace-pre-wrap rounded-xl bg-accent px-3 py-2 text-sm text-white">
                    {m.content}
                  </p>
                  <User size={18} className="mt-1 shrink-0 text-content-muted" aria-hidden="true" />
                </div>
              ) : (
                <div key={i} className="flex gap-2" data-role="assistant">
                  <Bot size={18} className="mt-1 shrink-0 text-semantic-success" aria-hidden="true" />
                  <div className="max-w-[85%] rounded-xl border border-edge bg-[var(--bg-card-hover)] p-3">
                    <VetChatAnswer content={m.content} />
                  </div>
                </div>
              ),
            )
          )}
          {pending && (
            <div className="flex gap-2" data-testid="vet-chat-pending">
              <Bot size={18} className="mt-1 shrink-0 text-semantic-success" aria-hidden="true" />
              <div className="rounded-xl border border-edge bg-[var(--bg-card-hover)] p-3">
                <Loader2 size={16} className="animate-spin" aria-label="Consultando" />
              </div>
            </div>
          )}
          {error && (
            <p
              role="alert"
              className="flex items-center gap-2 rounded-lg border border-semantic-danger/40 bg-semantic-danger/10 p-3 text-sm text-semantic-danger"
            >
              <AlertCircle size={16} className="shrink-0" aria-hidden="true" />
              {error}
            </p>
          )}
          <div ref={endRef} />
        </div>

        <footer className="border-t border-edge p-3">
          <div className="flex gap-2">
            <input
              ref={inputRef}
              className="input flex-1"
              placeholder="Escribe tu consulta veterinaria..."
              value={input}
              disabled={pending}
              onChange={(e) => setInput(e.target.value)}
              onKeyDown={onKeyDown}
            />
            <button
              type="button"
              className="btn btn-success"
              aria-label="Enviar"
              disabled={pending || input.trim() === ''}
              onClick={() => void send()}
            >
              <Send size={16} aria-hidden="true" />
            </button>
          </div>
          <p className="mt-2 text-center text-xs text-content-muted">
            Las respuestas son orientativas. Consulta siempre con un veterinario presencial.
          </p>
        </footer>
      </motion.div>
    </div>
  );
}
