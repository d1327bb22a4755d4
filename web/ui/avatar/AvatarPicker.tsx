import { useState } from 'react';
import { createPortal } from 'react-dom';
import { AnimatePresence, motion } from 'framer-motion';
import { Check, User, X } from 'lucide-react';
import {
  AVATAR_LABELS,
  announceAvatarChange,
  avatarImage,
  avatarLabel,
  loadAvatar,
  removeAvatar,
  saveAvatar,
  type AvatarChoice,
  type AvatarGender,
} from './avatarChoice';
import { useEscapeLayer } from '../dialogs/escapeLayers';

interface Props {
  userId: string;
  isOpen: boolean;
  onClose: () => void;
}

const TABS: { gender: AvatarGender; label: string }[] = [
  { gender: 'male', label: 'Hombre' },
  { gender: 'female', label: 'Mujer' },
];

function PickerPanel({
  userId,
  onClose,
  gender,
  setGender,
}: Omit<Props, 'isOpen'> & {
  gender: AvatarGender;
  setGender: (g: AvatarGender) => void;
}) {
  const [selected, setSelected] = useState<AvatarChoice | null>(() => loadAvatar(userId));
  // Escape stays with this dialog: it may not close it, nor reach a layer beneath.
  useEscapeLayer(true, null);
  const finish = (change: () => void) => {
    change();
    announceAvatarChange(userId);
    onClose();
  };
  return (
    <div
      className="fixed inset-0 flex items-center justify-center bg-black/70 p-4 backdrop-blur-[4px]"
      style={{ zIndex: 95 }}
      onClick={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <motion.div
        role="dialog"
        aria-modal="true"
        aria-label="Seleccionar Avatar"
        initial={{ opacity: 0, scale: 0.95, y: 16 }}
        animate={{ opacity: 1, scale: 1, y: 0 }}
        transition={{ duration: 0.2 }}
        className="w-full max-w-[384px] rounded-2xl border border-edge bg-surface-card p-5 shadow-2xl"
      >
        <header className="flex items-center justify-between">
          <h2 className="flex items-center gap-2 font-semibold text-content">
            <User size={18} className="text-accent" aria-hidden="true" />
            Seleccionar Avatar
          </h2>
          <button
            type="button"
            aria-label="Cerrar"
            className="text-content-muted hover:text-content"
            onClick={onClose}
          >
            <X size={18} aria-hidden="true" />
          </button>
        </header>
        <div className="mt-4 flex border-b border-edge" role="tablist">
          {TABS.map((tab) => (
            <button
              key={tab.gender}
              type="button"
              role="tab"
              aria-selected={gender === tab.gender}
              className={`flex-1 border-b-2 py-2 text-sm font-medium ${gender === tab.gender ? 'border-accent text-accent' : 'border-transparent text-content-dim'}`}
              onClick={() => setGender(tab.gender)}
            >
              {tab.label}
            </button>
          ))}
        </div>
        <div className="mt-4 overflow-hidden">
          <AnimatePresence mode="wait" initial={false}>
            <motion.div
              key={gender}
              initial={{ opacity: 0, x: gender === 'male' ? -20 : 20 }}
              animate={{ opacity: 1, x: 0 }}
              exit={{ opacity: 0 }}
              transition={{ duration: 0.15 }}
              className="grid grid-cols-5 gap-2"
            >
              {AVATAR_LABELS[gender].map((label, i) => {
                const choice = { gender, index: i + 1 };
                const isSelected = selected?.gender === gender && selected.index === i + 1;
                return (
                  <button
                    key={label}
                    type="button"
                    title={label}
                    aria-label={label}
                    aria-pressed={isSelected}
                    className={`relative aspect-square overflow-hidden rounded-xl border-2 bg-white ${isSelected ? 'border-accent shadow-lg shadow-accent/30' : 'border-edge'}`}
                    onClick={() => setSelected(choice)}
                  >
                    <img
                      src={avatarImage(choice) ?? undefined}
                      alt=""
                      className="h-full w-full object-cover"
                    />
                    {isSelected && (
                      <span className="absolute inset-0 flex items-center justify-center bg-accent/20">
                        <span className="flex h-5 w-5 items-center justify-center rounded-full bg-accent text-white">
                          <Check size={12} aria-hidden="true" />
                        </span>
                      </span>
                    )}
                  </button>
                );
              })}
            </motion.div>
          </AnimatePresence>
        </div>
        {selected?.gender === gender && (
          <p className="mt-2 text-center text-sm text-accent" data-testid="avatar-selected-label">
            {avatarLabel(selected)}
          </p>
        )}
        <footer className="mt-5 flex items-center justify-between gap-2">
          <button
            type="button"
            className="text-xs text-content-muted hover:text-semantic-danger"
            onClick={() => finish(() => removeAvatar(userId))}
          >
            Quitar avatar
          </button>
          <div className="flex gap-2">
            <button type="button" className="btn btn-ghost" onClick={onClose}>
              Cancelar
            </button>
            <button
              type="button"
              className="btn bg-accent text-white disabled:opacity-40"
              disabled={!selected}
              onClick={() => selected && finish(() => saveAvatar(userId, selected))}
            >
              Guardar
            </button>
          </div>
        </footer>
      </motion.div>
    </div>
  );
}

/** The dialog that changes the user's avatar. */
export function AvatarPicker({ isOpen, ...rest }: Props) {
  // The tab is kept while the picker stays mounted and starts on "Hombre" with each new mount.
  const [gender, setGender] = useState<AvatarGender>('male');
  if (!isOpen) return null;
  // On the body, so no stacking context of the sidebar that mounts it can put it under the header.
  return createPortal(<PickerPanel {...rest} gender={gender} setGender={setGender} />, document.body);
}
