import { useId, useState } from 'react';
import { Modal } from '@/ui/dialogs';
import { isFlatTheme, useTheme } from '@/ui/theme';
import { useHacienda } from '../useHacienda';
import { failureText } from '@/ui/notices/failureText';

/** Names and creates a farm, then makes it the active one. */
export function CreateHaciendaDialog({ isOpen, onClose }: { isOpen: boolean; onClose: () => void }) {
  const { createHacienda, switchHacienda } = useHacienda();
  const flat = isFlatTheme(useTheme().theme);
  const titleId = useId();
  const [name, setName] = useState('');
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const close = () => {
    if (creating) return;
    setName('');
    setError(null);
    onClose();
  };

  const create = async () => {
    const nombre = name.trim();
    if (!nombre || creating) return;
    setCreating(true);
    setError(null);
    try {
      const farm = await createHacienda(nombre);
      setName('');
      setCreating(false);
      onClose();
      switchHacienda(farm.id);
    } catch (e) {
      setError(failureText(e, 'Error al crear hacienda. Vuelve a intentarlo.'));
      setCreating(false);
    }
  };

  return (
    <Modal isOpen={isOpen} onClose={close} size="sm" labelledBy={titleId}>
      <form
        className={`glass-card-static space-y-3 p-6 ${flat ? 'rounded' : 'rounded-lg'}`}
        onSubmit={(e) => {
          e.preventDefault();
          void create();
        }}
      >
        <h2 id={titleId} className="text-lg font-bold text-content">
          Crear nueva hacienda
        </h2>
        <p className="text-sm text-content-dim">
          Cada hacienda tiene su propio inventario, ventas, personal y todos los datos de forma independiente.
        </p>
        <label className="block text-sm font-medium text-content-dim">
          Nombre de la hacienda
          <input
            className="input mt-1 w-full"
            placeholder="Ej: Finca El Paraíso"
            maxLength={100}
            autoFocus
            disabled={creating}
            value={name}
            onChange={(e) => setName(e.target.value)}
          />
        </label>
        {error && (
          <p
            role="alert"
            className="rounded border border-semantic-danger/40 bg-semantic-danger/10 p-2 text-sm text-semantic-danger"
          >
            {error}
          </p>
        )}
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" disabled={creating} onClick={close}>
            Cancelar
          </button>
          <button type="submit" className="btn btn-primary" disabled={creating || !name.trim()}>
            {creating ? 'Creando...' : 'Crear hacienda'}
          </button>
        </div>
      </form>
    </Modal>
  );
}
