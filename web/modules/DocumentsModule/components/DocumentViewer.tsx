import { useEffect, useState } from 'react';
import { Download, ExternalLink, FileText, Image as ImageIcon, Pencil, Trash2, X } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import { saveFile } from '@/platform/bridge';
import { getDocumentFileUrl } from '../services/documentsService';
import type { DocumentRecord } from '../services/documentTypes';

const DOWNLOAD_TYPES: Record<string, string> = { pdf: 'application/pdf', image: 'image/jpeg' };

interface Props {
  doc: DocumentRecord | null;
  onClose: () => void;
  onEdit: (doc: DocumentRecord) => void;
  onDelete: (doc: DocumentRecord) => void;
}

/** One document: its PDF or picture through a signed address, to download or open apart. */
export function DocumentViewer({ doc, onClose, onEdit, onDelete }: Props) {
  const [url, setUrl] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const path = doc?.file_path ?? null;

  useEffect(() => {
    setUrl(null);
    setFailure(null);
    if (!path) return;
    let current = true;
    setLoading(true);
    getDocumentFileUrl(path)
      .then((signed) => current && setUrl(signed))
      .catch((error) => {
        console.error('Error loading file:', error);
        if (current) setFailure('No se pudo cargar el archivo');
      })
      .finally(() => current && setLoading(false));
    return () => {
      current = false;
    };
  }, [path]);

  const download = async () => {
    if (!url || !doc) return;
    try {
      const res = await fetch(url);
      if (!res.ok) throw new Error(`HTTP ${res.status}`);
      const bytes = new Uint8Array(await res.arrayBuffer());
      await saveFile(
        doc.file_name || 'documento',
        bytes,
        DOWNLOAD_TYPES[doc.file_type ?? ''] ?? 'application/octet-stream',
      );
    } catch (error) {
      console.error('Error downloading document:', error);
    }
  };

  const KindIcon = doc?.file_type === 'image' ? ImageIcon : FileText;
  return (
    <Modal
      isOpen={!!doc}
      onClose={onClose}
      size="xl"
      className="max-w-4xl"
      labelledBy="document-viewer-title"
    >
      {doc && (
        <div className="glass-card-static space-y-4 p-6" data-testid="document-viewer">
          <div className="flex flex-wrap items-start gap-3">
            <span
              className="flex h-10 w-10 items-center justify-center rounded-lg text-white"
              style={{ background: doc.spine_color || '#3B82F6' }}
            >
              <KindIcon size={18} />
            </span>
            <div className="min-w-0 flex-1">
              <h2 id="document-viewer-title" className="truncate text-lg font-bold text-content">
                {doc.title}
              </h2>
              {doc.description && <p className="text-sm text-content-dim">{doc.description}</p>}
            </div>
            <div className="flex flex-wrap items-center gap-1">
              {url && (
                <>
                  <button
                    type="button"
                    onClick={download}
                    className="flex items-center gap-1 rounded-lg border border-edge px-2 py-1 text-sm text-content"
                  >
                    <Download size={14} /> Descargar
                  </button>
                  <a
                    href={url}
                    target="_blank"
                    rel="noopener noreferrer"
                    className="flex items-center gap-1 rounded-lg border border-edge px-2 py-1 text-sm text-content"
                  >
                    <ExternalLink size={14} /> Abrir en nueva pestaña
                  </a>
                </>
              )}
              <button
                type="button"
                onClick={() => onEdit(doc)}
                className="flex items-center gap-1 rounded-lg border border-edge px-2 py-1 text-sm text-content"
              >
                <Pencil size={14} /> Editar
              </button>
              <button
                type="button"
                onClick={() => onDelete(doc)}
                className="flex items-center gap-1 rounded-lg border border-semantic-danger/40 px-2 py-1 text-sm text-semantic-danger"
              >
                <Trash2 size={14} /> Eliminar
              </button>
              <button type="button" aria-label="Cerrar" onClick={onClose} className="p-1 text-content-dim">
                <X size={18} />
              </button>
            </div>
          </div>
          <div className="flex min-h-40 items-center justify-center rounded-lg bg-black/20">
            {loading ? (
              <span
                className="h-8 w-8 animate-spin rounded-full border-2 border-accent border-t-transparent"
                aria-label="Cargando"
              />
            ) : !url ? (
              <p className="flex flex-col items-center gap-2 p-6 text-content-dim">
                <FileText size={32} aria-hidden="true" />
                {failure ?? 'No hay archivo adjunto'}
              </p>
            ) : doc.file_type === 'pdf' ? (
              <iframe title={doc.title} src={url} className="h-[60vh] w-full rounded-lg bg-white" />
            ) : doc.file_type === 'image' ? (
              <img src={url} alt={doc.title} className="max-h-[60vh] rounded-lg object-contain" />
            ) : (
              <div className="flex flex-col items-center gap-2 p-6 text-content-dim">
                <p>Vista previa no disponible</p>
                <button
                  type="button"
                  onClick={download}
                  className="rounded-lg bg-accent px-3 py-1.5 text-sm text-white"
                >
                  Descargar archivo
                </button>
              </div>
            )}
          </div>
        </div>
      )}
    </Modal>
  );
}
