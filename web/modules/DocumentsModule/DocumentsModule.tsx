import { useMemo, useState } from 'react';
import { BookOpen, FileDown, FolderOpen, Plus, RefreshCw, Search } from 'lucide-react';
import { ConfirmModal, LoadFailure, ToastContainer, useToast } from '@/ui/notices';
import { DocumentBookshelf } from './components/DocumentBookshelf';
import { DocumentForm } from './components/DocumentForm';
import { DocumentShelfForm } from './components/DocumentShelfForm';
import { DocumentViewer } from './components/DocumentViewer';
import { DocumentsReportDialog } from './components/DocumentsReportDialog';
import { ExpiringDocumentsPanel } from './components/ExpiringDocumentsPanel';
import { plural } from './services/documentCatalog';
import {
  deleteDocumentRecord,
  deleteDocumentShelf,
  saveDocumentRecord,
  saveDocumentShelf,
  uploadDocumentFile,
} from './services/documentsService';
import type { DocumentRecord, DocumentShelf } from './services/documentTypes';
import { useDocumentsData } from './services/useDocumentsData';

type Pending = { kind: 'document' | 'shelf'; id: string } | null;

const DELETE_TEXT = {
  document: {
    title: 'Eliminar Documento',
    message: '¿Estás seguro de eliminar este documento? Esta acción no se puede deshacer.',
  },
  shelf: {
    title: 'Eliminar Estante',
    message:
      '¿Estás seguro de eliminar este estante? Se eliminarán también todos los documentos que contiene.',
  },
};

/** The farm's archive drawn as a bookshelf, with the documents to renew above it. */
export function DocumentsModule() {
  const { documents, shelves, loading, failure, retry, refresh } = useDocumentsData();
  const toast = useToast();
  const [saving, setSaving] = useState(false);
  const [search, setSearch] = useState('');
  const [docForm, setDocForm] = useState<{ doc: DocumentRecord | null; shelfId: string | null } | null>(null);
  const [shelfForm, setShelfForm] = useState<{ shelf: DocumentShelf | null } | null>(null);
  const [viewing, setViewing] = useState<DocumentRecord | null>(null);
  const [reportOpen, setReportOpen] = useState(false);
  const [pending, setPending] = useState<Pending>(null);

  const shown = useMemo(() => {
    const needle = search.trim().toLowerCase();
    if (!needle) return documents;
    return documents.filter(
      (d) => d.title.toLowerCase().includes(needle) || (d.description ?? '').toLowerCase().includes(needle),
    );
  }, [documents, search]);

  const saveDocument = async (doc: DocumentRecord, file: File | null) => {
    setSaving(true);
    try {
      const saved = { ...doc };
      if (file) {
        saved.id = saved.id || crypto.randomUUID();
        saved.file_path = await uploadDocumentFile(file, saved.id);
      }
      await saveDocumentRecord(saved);
      await refresh();
      setDocForm(null);
    } catch (error) {
      console.error('Error saving document:', error);
      toast.error('Error al guardar el documento');
    } finally {
      setSaving(false);
    }
  };

  const saveShelf = async (shelf: DocumentShelf) => {
    setSaving(true);
    try {
      await saveDocumentShelf(shelf);
      await refresh();
      setShelfForm(null);
    } catch (error) {
      console.error('Error saving shelf:', error);
      toast.error('Error al guardar el estante');
    } finally {
      setSaving(false);
    }
  };

  const confirmDelete = async () => {
    const target = pending;
    setPending(null);
    if (!target) return;
    try {
      if (target.kind === 'document') {
        await deleteDocumentRecord(target.id);
        setViewing(null);
      } else {
        await deleteDocumentShelf(target.id);
      }
      await refresh();
    } catch (error) {
      console.error('Error deleting:', error);
      toast.error('Error al eliminar');
    }
  };

  if (loading) {
    return (
      <div className="flex justify-center p-12">
        <span
          className="h-8 w-8 animate-spin rounded-full border-2 border-accent border-t-transparent"
          aria-label="Cargando"
        />
      </div>
    );
  }

  const docCount = documents.length;
  const shelfCount = shelves.length;
  return (
    <div className="space-y-6">
      <div className="flex flex-wrap items-center justify-between gap-4">
        <div className="flex items-center gap-3">
          <BookOpen className="text-semantic-danger" size={28} aria-hidden="true" />
          <div>
            <h2 className="text-2xl font-bold text-content">Archivo Documental</h2>
            {failure == null && (
              <p className="text-sm text-content-dim" data-testid="documents-summary">
                {docCount} {plural(docCount, 'documento', 'documentos')} en {shelfCount}{' '}
                {plural(shelfCount, 'estante', 'estantes')}
              </p>
            )}
          </div>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <label className="relative">
            <Search size={14} className="absolute left-3 top-1/2 -translate-y-1/2 text-content-muted" />
            <input
              aria-label="Buscar documento"
              placeholder="Buscar documento..."
              value={search}
              onChange={(e) => setSearch(e.target.value)}
              className="rounded-lg border border-edge bg-surface-input py-2 pl-8 pr-3 text-sm text-content"
            />
          </label>
          <button
            type="button"
            onClick={() => void refresh()}
            disabled={saving}
            className="flex items-center gap-1 rounded-lg border border-edge px-3 py-2 text-sm text-content disabled:opacity-50"
          >
            <RefreshCw size={14} className={saving ? 'animate-spin' : ''} /> Actualizar
          </button>
          <button
            type="button"
            aria-label="Exportar informe"
            title={docCount === 0 ? 'No hay documentos para exportar' : 'Exportar informe'}
            disabled={docCount === 0}
            onClick={() => setReportOpen(true)}
            className="flex items-center gap-1 rounded-lg border border-edge px-3 py-2 text-sm text-content disabled:opacity-50"
          >
            <FileDown size={14} /> Informe
          </button>
          <button
            type="button"
            onClick={() => setShelfForm({ shelf: null })}
            className="flex items-center gap-1 rounded-lg border border-edge px-3 py-2 text-sm text-content"
          >
            <Plus size={14} /> Nuevo Estante
          </button>
          <button
            type="button"
            disabled={shelfCount === 0}
            title={shelfCount === 0 ? 'Primero crea un estante' : undefined}
            onClick={() => setDocForm({ doc: null, shelfId: null })}
            className="flex items-center gap-1 rounded-lg bg-accent px-3 py-2 text-sm font-semibold text-white disabled:opacity-50"
          >
            <Plus size={14} /> Nuevo Documento
          </button>
        </div>
      </div>

      {failure != null ? (
        <LoadFailure title="No se pudo cargar el archivo documental" failure={failure} onRetry={retry} />
      ) : shelfCount === 0 ? (
        <div className="glass-card-static flex flex-col items-center gap-3 p-10 text-center">
          <FolderOpen size={40} className="text-content-muted" aria-hidden="true" />
          <h3 className="text-lg font-bold text-content">Sin Estantes</h3>
          <p className="text-sm text-content-dim">
            Crea tu primer estante para organizar tus documentos. Por ejemplo: "Legal", "Sanitario",
            "Seguros", etc.
          </p>
          <button
            type="button"
            onClick={() => setShelfForm({ shelf: null })}
            className="rounded-lg bg-accent px-4 py-2 text-sm font-semibold text-white"
          >
            Crear Primer Estante
          </button>
        </div>
      ) : (
        <>
          <ExpiringDocumentsPanel documents={documents} shelves={shelves} onOpen={setViewing} />
          <DocumentBookshelf
            shelves={shelves}
            documents={shown}
            onOpen={setViewing}
            onAdd={(shelf) => setDocForm({ doc: null, shelfId: shelf.id ?? null })}
            onEditShelf={(shelf) => setShelfForm({ shelf })}
            onDeleteShelf={(shelf) => shelf.id && setPending({ kind: 'shelf', id: shelf.id })}
          />
        </>
      )}

      <DocumentForm
        isOpen={!!docForm}
        doc={docForm?.doc ?? null}
        shelves={shelves}
        startShelfId={docForm?.shelfId ?? null}
        saving={saving}
        onClose={() => setDocForm(null)}
        onSave={saveDocument}
      />
      <DocumentShelfForm
        isOpen={!!shelfForm}
        shelf={shelfForm?.shelf ?? null}
        saving={saving}
        onClose={() => setShelfForm(null)}
        onSave={saveShelf}
      />
      <DocumentViewer
        doc={viewing}
        onClose={() => setViewing(null)}
        onEdit={(doc) => {
          setViewing(null);
          setDocForm({ doc, shelfId: null });
        }}
        onDelete={(doc) => doc.id && setPending({ kind: 'document', id: doc.id })}
      />
      {reportOpen && (
        <DocumentsReportDialog documents={documents} shelves={shelves} onClose={() => setReportOpen(false)} />
      )}
      <ConfirmModal
        isOpen={!!pending}
        title={pending ? DELETE_TEXT[pending.kind].title : ''}
        message={pending ? DELETE_TEXT[pending.kind].message : ''}
        confirmText="Eliminar"
        cancelText="Cancelar"
        type="danger"
        onConfirm={() => void confirmDelete()}
        onCancel={() => setPending(null)}
      />
      <ToastContainer toasts={toast.toasts} onRemove={toast.removeToast} />
    </div>
  );
}

export default DocumentsModule;
