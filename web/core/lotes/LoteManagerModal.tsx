import { Layers, X } from 'lucide-react';
import { ToastContainer, useToast } from '@/ui/notices';
import { LoteManagerPanel } from './LoteManagerPanel';
import { Modal } from '@/ui/dialogs';

/** The "Gestionar Lotes" dialog of the health and inventory screens. */
export function LoteManagerModal({ onClose }: { onClose: () => void }) {
  const toast = useToast();
  return (
    <Modal isOpen onClose={onClose} size="lg" labelledBy="lote-manager-title">
      <div
        className="flex max-h-[90vh] w-full flex-col rounded-xl border"
        style={{ background: 'var(--bg-card)', borderColor: 'var(--border-color)' }}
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
      </div>
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </Modal>
  );
}
