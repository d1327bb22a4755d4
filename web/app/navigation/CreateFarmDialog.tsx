import { useState } from 'react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { Modal } from '@/ui/dialogs';

/** Names and creates a farm, then makes it the active one. */
export function CreateFarmDialog({ isOpen, onClose }: { isOpen: boolean; onClose: () => void }) {
  const { createHacienda, switchHacienda } = useHacienda();
  const [name, setName] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const create = async () => {
    setBusy(true);
    setError(null);
    try {
      const farm = await createHacienda(name.trim());
      switchHacienda(farm.id);
      setName('');
      onClose();
    } catch (e) {
      setError(`No se pudo crear la hacienda: ${(e as Error).message ?? e}. Inténtalo de nuevo.`);
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal isOpen={isOpen} onClose={onClose} size="sm" labelledBy="create-farm-title">
      <form
        className="glass-card-static space-y-3 p-6"
        onSubmit={(e) => {
          e.preventDefault();
          void create();
        }}
      >
        <h2 id="create-farm-title" className="text-lg font-bold text-content">
          Crear nueva hacienda
        </h2>
        <label className="block text-sm font-medium text-content-dim">
          Nombre de la hacienda
          <input
            className="input mt-1 w-full"
            maxLength={100}
            required
            value={name}
            onChange={(e) => setName(e.target.value)}
          />
        </label>
        {error && (
          <p role="alert" className="text-sm text-semantic-danger">
            {error}
          </p>
        )}
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Cancelar
          </button>
          <button type="submit" className="btn btn-primary" disabled={busy || !name.trim()}>
            Crear
          </button>
        </div>
      </form>
    </Modal>
  );
}
