import { useCallback, useEffect, useRef, useState } from 'react';
import { KeyRound, Loader2, Lock, Pencil, Plus, Smartphone, Trash2 } from 'lucide-react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { PairDeviceDialog } from '@/access/devices/PairDeviceDialog';
import { listRoles } from '@/access/permissions/accessService';
import type { Role } from '@/access/permissions/permissionTypes';
import { usePermissions } from '@/access/permissions/usePermissions';
import { profileInitials } from '../profileRules';
import { listProfiles, type ListedProfile } from '../profileService';
import { DeleteProfileDialog } from './DeleteProfileDialog';
import { ProfileFormDialog } from './ProfileFormDialog';
import { ResetPinDialog } from './ResetPinDialog';
import { failureText } from '@/ui/notices/failureText';

type OpenDialog =
  | { kind: 'form'; profile: ListedProfile | null }
  | { kind: 'pin'; profile: ListedProfile }
  | { kind: 'delete'; profile: ListedProfile }
  | { kind: 'pair'; profile: ListedProfile }
  | null;

export const farmCountText = (n: number) => `${n} ${n === 1 ? 'finca' : 'fincas'}`;

const lockedNow = (p: ListedProfile) =>
  p.pin_locked_until !== null && Date.parse(p.pin_locked_until) > Date.now();

/** The account's local profiles, with their creation, edits, PIN resets and deletion. */
export function ProfilesPanel({
  onSuccess,
  onError,
}: {
  onSuccess: (message: string) => void;
  onError: (message: string) => void;
}) {
  const { membership } = usePermissions();
  const { allHaciendas } = useHacienda();
  const accountId = membership?.account_id ?? null;
  const [profiles, setProfiles] = useState<ListedProfile[]>([]);
  const [roles, setRoles] = useState<Role[]>([]);
  const [loading, setLoading] = useState(true);
  const [dialog, setDialog] = useState<OpenDialog>(null);
  // The notice functions change with every notice; the list loads only when the account does.
  const report = useRef(onError);
  report.current = onError;

  const load = useCallback(async () => {
    if (!accountId) return;
    setLoading(true);
    try {
      const [list, all] = await Promise.all([listProfiles(), listRoles(accountId)]);
      setProfiles(list);
      setRoles(all.filter((r) => r.name !== 'Owner'));
    } catch (error) {
      report.current(failureText(error, 'Error cargando perfiles'));
    } finally {
      setLoading(false);
    }
  }, [accountId]);

  useEffect(() => {
    void load();
  }, [load]);

  const done = (message: string, reload: boolean) => {
    onSuccess(message);
    setDialog(null);
    if (reload) void load();
  };

  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h3 className="text-base font-bold text-content">Perfiles del equipo</h3>
          <p className="text-sm text-content-dim">
            Crea perfiles para personas que NO tienen email (capataces, peones). Acceden con PIN desde un
            dispositivo vinculado por WhatsApp o QR.
          </p>
        </div>
        <button
          type="button"
          className="btn btn-primary flex items-center gap-1"
          onClick={() => setDialog({ kind: 'form', profile: null })}
        >
          <Plus size={14} aria-hidden="true" /> Crear perfil
        </button>
      </div>
      {loading || !accountId ? (
        <p className="flex items-center gap-2 text-sm text-content-dim">
          <Loader2 size={14} className="animate-spin" aria-hidden="true" /> Cargando…
        </p>
      ) : profiles.length === 0 ? (
        <div className="rounded-lg border border-edge p-4 text-center">
          <p className="font-semibold text-content">Sin perfiles aún</p>
          <p className="text-sm text-content-dim">
            Crea tu primer perfil para que un capataz pueda usar la app sin necesidad de email.
          </p>
        </div>
      ) : (
        <ul className="grid grid-cols-1 gap-3 sm:grid-cols-2">
          {profiles.map((p) => (
            <li
              key={p.id}
              className="flex items-center gap-3 rounded-lg border border-edge bg-surface-card p-3"
              data-testid="profile-card"
            >
              <span
                className="flex h-12 w-12 shrink-0 items-center justify-center rounded-full font-bold text-white"
                style={{ background: p.avatar_color }}
              >
                {profileInitials(p.display_name)}
              </span>
              <div className="min-w-0 flex-1">
                <p className="break-words font-semibold text-content">{p.display_name}</p>
                <span
                  className="inline-block max-w-full truncate rounded-full px-2 text-[11px] font-semibold"
                  style={{
                    background: `${p.role_color ?? p.avatar_color}22`,
                    color: p.role_color ?? p.avatar_color,
                  }}
                >
                  {p.role_name}
                </span>
                <p className="text-xs text-content-dim">
                  {farmCountText(p.hacienda_count)}
                  {lockedNow(p) && (
                    <span className="ml-2 inline-flex items-center gap-1 text-semantic-warning">
                      <Lock size={11} aria-hidden="true" /> bloqueado
                    </span>
                  )}
                </p>
              </div>
              <div className="flex gap-1">
                <button
                  type="button"
                  className="btn-icon"
                  aria-label="Vincular dispositivo"
                  title="Vincular dispositivo"
                  onClick={() => setDialog({ kind: 'pair', profile: p })}
                >
                  <Smartphone size={14} aria-hidden="true" />
                </button>
                <button
                  type="button"
                  className="btn-icon"
                  aria-label="Resetear PIN"
                  title="Resetear PIN"
                  onClick={() => setDialog({ kind: 'pin', profile: p })}
                >
                  <KeyRound size={14} aria-hidden="true" />
                </button>
                <button
                  type="button"
                  className="btn-icon"
                  aria-label="Editar"
                  title="Editar"
                  onClick={() => setDialog({ kind: 'form', profile: p })}
                >
                  <Pencil size={14} aria-hidden="true" />
                </button>
                <button
                  type="button"
                  className="btn-icon text-semantic-danger"
                  aria-label="Eliminar"
                  title="Eliminar"
                  onClick={() => setDialog({ kind: 'delete', profile: p })}
                >
                  <Trash2 size={14} aria-hidden="true" />
                </button>
              </div>
            </li>
          ))}
        </ul>
      )}
      {dialog?.kind === 'form' && (
        <ProfileFormDialog
          profile={dialog.profile}
          roles={roles}
          haciendas={allHaciendas}
          onClose={() => setDialog(null)}
          onSaved={(m) => done(m, true)}
          onError={onError}
        />
      )}
      {dialog?.kind === 'pin' && (
        <ResetPinDialog
          profile={dialog.profile}
          onClose={() => setDialog(null)}
          onDone={(m) => done(m, false)}
          onError={onError}
        />
      )}
      <PairDeviceDialog
        isOpen={dialog?.kind === 'pair'}
        onClose={() => setDialog(null)}
        profileId={dialog?.kind === 'pair' ? dialog.profile.id : null}
        profileName={dialog?.kind === 'pair' ? dialog.profile.display_name : null}
        deviceKind="personal"
      />
      {dialog?.kind === 'delete' && (
        <DeleteProfileDialog
          profile={dialog.profile}
          onClose={() => setDialog(null)}
          onDone={(m) => done(m, true)}
          onError={onError}
        />
      )}
    </div>
  );
}
