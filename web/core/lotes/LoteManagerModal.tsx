import { motion } from 'framer-motion';
import { Layers, X } from 'lucide-react';
import { ToastContainer, useToast } from '@/ui/notices';
import { LoteManagerPanel } from './LoteManagerPanel';
import { useEscapeLayer } from '@/ui/dialogs';

/** The "Gestionar Lotes" dialog of the health and inventory screens. */
export function LoteManagerModal({ onClose }: { onClose: () => void }) {
  const toast = useToast();
  // Escape stays with this dialog: it may not close it, nor reach a layer beneath.
  useEscapeLayer(true, null);
  return (
    <div
      className="fixed inset-0 flex items-center justify-center bg-black/80 p-4 backdrop-blur-sm"
      style={{ zIndex: 60 }}
      onClick={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <motion.div
        initial={{ opacity: 0, scale: 0.95 }}
        animate={{ opacity: 1, scale: 1 }}
        className="flex max-h-[90vh] w-full max-w-lg flex-col rounded-xl border"
        style={{ background: 'var(--bg-card)', borderColor: 'var(--border-color)' }}
        role="dialog"
        aria-modal="true"
        aria-labelledby="lote-manager-title"
      >
        <div className="flex items-start gap-2 border-b p-4" style={{ borderColor: 'var(--border-color)' }}>
          <Layers size={20} style={{ color: 'var(--accent)' }} />
          <div className="flex-1">
            <h2 id="lote-manager-title" className="font-semibold" style={{ color: 'var(--text-main)' }}>
              Gestionar Lotes
            </h2>
            <p className="text-xs" style={{ color: 'var(--text-dim)' }}>
              Personaliza los lotes según el manejo de tu fundo
            </p>
          </div>
          <button type="button" aria-label="Cerrar" onClick={onClose}>
            <X size={18} />
          </button>
        </div>
        <div className="flex-1 overflow-y-auto p-4">
          <LoteManagerPanel onSuccess={toast.success} onError={toast.error} />
        </div>
        <div className="flex justify-end border-t p-3" style={{ borderColor: 'var(--border-color)' }}>
          <button type="button" className="rounded px-3 py-1 text-sm" onClick={onClose}>
            Cerrar
          </button>
        </div>
      </motion.div>
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </div>
  );
}
