import { useId, useState } from 'react';
import { Loader2 } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import type { Role } from '@/access/permissions/permissionTypes';
import { PROFILE_COLORS } from '../profileRules';
import { createProfile, updateProfile, type ListedProfile } from '../profileService';
import { digitsOnly, validPin } from './pinField';
import { failureText } from '@/ui/notices/failureText';

interface Props {
  /** The profile to edit, or null for a new one. */
  profile: ListedProfile | null;
  roles: Role[];
  haciendas: { id: string; nombre: string }[];
  onClose: () => void;
  onSaved: (message: string) => void;
  onError: (message: string) => void;
}

const label = 'mb-1 block text-[11px] font-semibold uppercase tracking-wide text-content-muted';

/** Creates a profile, or edits a stored one's name, colour, role and auto-lock time. */
export function ProfileFormDialog({ profile, roles, haciendas, onClose, onSaved, onError }: Props) {
  const titleId = useId();
  const isNew = profile === null;
  // The dialog is mounted for each opening, so its fields start from the profile right away: a
  // value typed at once is never overwritten by a late start.
  const [name, setName] = useState(() => profile?.display_name ?? '');
  const [color, setColor] = useState<string>(
    () => profile?.avatar_color ?? PROFILE_COLORS[Math.floor(Math.random() * PROFILE_COLORS.length)],
  );
  const [roleId, setRoleId] = useState(() =>
    profile ? (roles.find((r) => r.name === profile.role_name)?.id ?? '') : (roles[0]?.id ?? ''),
  );
  const [pin, setPin] = useState('');
  const [farmIds, setFarmIds] = useState<string[]>([]);
  const [autoLock, setAutoLock] = useState(() => profile?.auto_lock_seconds ?? 120);
  const [saving, setSaving] = useState(false);

  const save = async () => {
    if (isNew && !validPin(pin)) return onError('PIN debe ser 4-6 dígitos');
    if (isNew && farmIds.length === 0) return onError('Asigna al menos una finca');
    setSaving(true);
    try {
      if (isNew) {
        await createProfile(name, color, roleId, pin, farmIds);
        onSaved(`Perfil "${name}" creado`);
      } else {
        await updateProfile(profile.id, name, color, roleId, Number(autoLock));
        onSaved(`Perfil "${name}" actualizado`);
      }
    } catch (error) {
      onError(failureText(error, 'Error guardando'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal isOpen size="md" labelledBy={titleId} onClose={onClose}>
      <form
        className="glass-card-static max-h-[85vh] space-y-4 overflow-y-auto p-6"
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        <h2 id={titleId} className="text-lg font-bold text-content">
          {isNew ? 'Crear perfil' : 'Editar perfil'}
        </h2>
        <div>
          <label className={label} htmlFor={`${titleId}-name`}>
            Nombre
          </label>
          <input
            id={`${titleId}-name`}
            className="input w-full"
            maxLength={40}
            value={name}
            onChange={(e) => setName(e.target.value)}
          />
        </div>
        <fieldset>
          <legend className={label}>Color del avatar</legend>
          <div className="flex flex-wrap gap-2">
            {PROFILE_COLORS.map((c) => (
              <button
                key={c}
                type="button"
                aria-label={`Color ${c}`}
                aria-pressed={c === color}
                className={`h-7 w-7 rounded-full transition ${c === color ? 'scale-125 ring-2 ring-white ring-offset-2 ring-offset-[var(--bg-card)]' : ''}`}
                style={{ background: c }}
                onClick={() => setColor(c)}
              />
            ))}
          </div>
        </fieldset>
        <div>
          <label className={label} htmlFor={`${titleId}-role`}>
            Rol
          </label>
          <select
            id={`${titleId}-role`}
            className="input w-full"
            value={roleId}
            onChange={(e) => setRoleId(e.target.value)}
          >
            {roleId === '' && <option value="">—</option>}
            {roles.map((r) => (
              <option key={r.id} value={r.id}>
                {r.name}
              </option>
            ))}
          </select>
        </div>
        {isNew && (
          <>
            <div>
              <label className={label} htmlFor={`${titleId}-pin`}>
                PIN inicial (4-6 dígitos)
              </label>
              <input
                id={`${titleId}-pin`}
                className="input w-full text-center font-mono tracking-[0.5em]"
                inputMode="numeric"
                autoComplete="off"
                value={pin}
                onChange={(e) => setPin(digitsOnly(e.target.value))}
              />
            </div>
            <fieldset>
              <legend className={label}>Fincas a las que tiene acceso</legend>
              {haciendas.length === 0 ? (
                <p className="text-sm text-content-dim">No tienes haciendas creadas todavia.</p>
              ) : (
                <div className="space-y-1">
                  {haciendas.map((h) => (
                    <label key={h.id} className="flex items-center gap-2 text-sm text-content">
                      <input
                        type="checkbox"
                        checked={farmIds.includes(h.id)}
                        onChange={(e) =>
                          setFarmIds((ids) =>
                            e.target.checked ? [...ids, h.id] : ids.filter((x) => x !== h.id),
                          )
                        }
                      />
                      {h.nombre}
                    </label>
                  ))}
                </div>
              )}
            </fieldset>
          </>
        )}
        {!isNew && (
          <div>
            <label className={label} htmlFor={`${titleId}-lock`}>
              Auto-bloqueo (segundos de inactividad)
            </label>
            <input
              id={`${titleId}-lock`}
              type="number"
              min={30}
              max={3600}
              className="input w-full"
              value={autoLock}
              onChange={(e) => setAutoLock(Number(e.target.value))}
            />
            <p className="mt-1 text-xs text-content-muted">Útil para tablets compartidas. 30-3600s.</p>
          </div>
        )}
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Cancelar
          </button>
          <button type="submit" className="btn btn-primary" disabled={saving || !name.trim() || !roleId}>
            {saving ? (
              <>
                <Loader2 size={14} className="animate-spin" aria-hidden="true" /> Guardando…
              </>
            ) : isNew ? (
              'Crear perfil'
            ) : (
              'Guardar'
            )}
          </button>
        </div>
      </form>
    </Modal>
  );
}
