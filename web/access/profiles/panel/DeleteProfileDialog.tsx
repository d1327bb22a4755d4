import { useId, useState } from 'react';
import { Modal } from '@/ui/dialogs';
import { deleteProfile, type ListedProfile } from '../profileService';
import { failureText } from '@/ui/notices/failureText';

interface Props {
  profile: ListedProfile;
  onClose: () => void;
  onDone: (message: string) => void;
  onError: (message: string) => void;
}

/** Deletes a profile once its exact name is typed; its devices lose access with it. */
export function DeleteProfileDialog({ profile, onClose, onDone, onError }: Props) {
  const titleId = useId();
  const [typed, setTyped] = useState('');
  const [deleting, setDeleting] = useState(false);
  const close = () => {
    setTyped('');
    onClose();
  };
  const remove = async () => {
    setDeleting(true);
    try {
      await deleteProfile(profile.id);
      setTyped('');
      onDone(`Perfil "${profile.display_name}" eliminado`);
    } catch (error) {
      onError(failureText(error, 'Error'));
    } finally {
      setDeleting(false);
    }
  };
  return (
    <Modal isOpen size="sm" labelledBy={titleId} onClose={close}>
      <div className="glass-card-static space-y-4 p-6">
        <h2 id={titleId} className="text-lg font-bold text-semantic-danger">
          Eliminar perfil
        </h2>
        <p className="text-sm text-content-dim">
          Vas a eliminar <strong>{profile.display_name}</strong> y revocar todos sus dispositivos. Escribe el
          nombre para confirmar.
        </p>
        <input
          className="input w-full"
          aria-label="Nombre del perfil"
          placeholder={profile.display_name}
          value={typed}
          onChange={(e) => setTyped(e.target.value)}
        />
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" onClick={close}>
            Cancelar
          </button>
          <button
            type="button"
            className="btn btn-danger"
            disabled={deleting || typed !== profile.display_name}
            onClick={() => void remove()}
          >
            Eliminar
          </button>
        </div>
      </div>
    </Modal>
  );
}
