import { motion } from 'framer-motion';
import { Pencil, Plus, Trash2 } from 'lucide-react';
import type { DocumentRecord, DocumentShelf } from '../services/documentTypes';
import { DocumentSpine } from './DocumentSpine';

interface Props {
  shelves: DocumentShelf[];
  documents: DocumentRecord[];
  onOpen: (doc: DocumentRecord) => void;
  onAdd: (shelf: DocumentShelf) => void;
  onEditShelf: (shelf: DocumentShelf) => void;
  onDeleteShelf: (shelf: DocumentShelf) => void;
}

const BOARD = 'linear-gradient(180deg, #5D4E37 0%, #3D3225 50%, #2A231A 100%)';

/** The shelves with their spines on a wooden board; documents of unknown shelves stand nowhere. */
export function DocumentBookshelf({ shelves, documents, onOpen, onAdd, onEditShelf, onDeleteShelf }: Props) {
  return (
    <div className="space-y-8">
      {shelves.map((shelf, index) => {
        const shown = documents.filter((d) => d.shelf_id === shelf.id);
        return (
          <motion.section
            key={shelf.id}
            data-testid="document-shelf"
            aria-label={shelf.label}
            initial={{ opacity: 0, y: 30 }}
            animate={{ opacity: 1, y: 0 }}
            transition={{ delay: 0.1 * index }}
            className="group/shelf"
          >
            <div
              className="mb-2 flex items-center gap-2 border-b-2 pb-1"
              style={{ borderColor: shelf.color }}
            >
              <h3 className="font-bold uppercase tracking-wide" style={{ color: shelf.color }}>
                {shelf.label}
              </h3>
              <span className="text-sm text-content-dim">({shown.length})</span>
              <span className="ml-auto flex gap-1 opacity-0 transition group-hover/shelf:opacity-100 focus-within:opacity-100">
                <button
                  type="button"
                  aria-label="Editar Estante"
                  title="Editar Estante"
                  onClick={() => onEditShelf(shelf)}
                  className="rounded p-1 text-content-dim hover:bg-surface-hover"
                >
                  <Pencil size={14} />
                </button>
                <button
                  type="button"
                  aria-label="Eliminar Estante"
                  title="Eliminar Estante"
                  onClick={() => onDeleteShelf(shelf)}
                  className="rounded p-1 text-semantic-danger hover:bg-surface-hover"
                >
                  <Trash2 size={14} />
                </button>
              </span>
            </div>
            <div className="flex min-h-48 items-end gap-2 overflow-x-auto px-2 pt-16">
              {shown.map((doc) => (
                <DocumentSpine key={doc.id} doc={doc} onOpen={onOpen} />
              ))}
              {shown.length === 0 ? (
                <button
                  type="button"
                  onClick={() => onAdd(shelf)}
                  className="flex h-48 w-48 flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed border-edge text-sm text-content-dim"
                >
                  <Plus size={20} /> Añadir primer documento
                </button>
              ) : (
                <button
                  type="button"
                  aria-label="Añadir"
                  onClick={() => onAdd(shelf)}
                  className="flex h-48 w-14 shrink-0 flex-col items-center justify-center gap-1 rounded-sm border-2 border-dashed border-edge text-xs text-content-dim md:h-56 md:w-16"
                >
                  <Plus size={16} /> Añadir
                </button>
              )}
            </div>
            <div
              className="h-4 rounded-sm shadow-[0_8px_12px_rgba(0,0,0,0.45)]"
              style={{ background: BOARD }}
            />
          </motion.section>
        );
      })}
    </div>
  );
}
