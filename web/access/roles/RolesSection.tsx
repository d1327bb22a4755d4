import { useCallback, useEffect, useRef, useState } from 'react';
import { Shield, Users } from 'lucide-react';
import { listRoles } from '../permissions/accessService';
import type { Role } from '../permissions/permissionTypes';
import { usePermissions } from '../permissions/usePermissions';
import { bootstrapMyAccount } from './bootstrapAccount';
import { RoleEditor } from './RoleEditor';

interface RolesSectionProps {
  onSuccess: (message: string) => void;
  onError: (message: string) => void;
  /** The name of every permission area, by its code, for the role editor. */
  areaLabels: Record<string, string>;
}

/** The team section's account activation and the roles of the account. */
export function RolesSection({ onSuccess, onError, areaLabels }: RolesSectionProps) {
  const { membership, loading, refresh } = usePermissions();
  const [roles, setRoles] = useState<Role[]>([]);
  const [editorOpen, setEditorOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const accountId = membership?.account_id ?? null;
  // The dialog's notice functions change with every notice; the roles load only when the account does.
  const report = useRef(onError);
  report.current = onError;

  const load = useCallback(async () => {
    if (!accountId) return;
    try {
      setRoles(await listRoles(accountId));
    } catch (error) {
      report.current(`Error cargando equipo: ${(error as { message?: string })?.message ?? String(error)}`);
    }
  }, [accountId]);

  useEffect(() => {
    void load();
  }, [load]);

  if (loading) return <p className="text-sm text-content-dim">Cargando cuenta...</p>;

  if (!accountId) {
    return (
      <div className="space-y-3">
        <h2 className="text-lg font-bold text-content">Activa tu cuenta para gestionar el equipo</h2>
        <p className="text-sm text-content-dim">
          Todavia no tienes una cuenta asociada a tu usuario. Al activarla te convertiras en Owner y podras
          invitar a tu equipo con roles (Administrador, Capataz, Veterinario, Consultor).
        </p>
        <button
          type="button"
          className="btn btn-primary"
          disabled={busy}
          onClick={async () => {
            setBusy(true);
            try {
              await bootstrapMyAccount();
              onSuccess('Cuenta creada correctamente');
              refresh();
            } catch (error) {
              onError((error as Error)?.message || 'No se pudo crear la cuenta');
            } finally {
              setBusy(false);
            }
          }}
        >
          {busy ? 'Creando cuenta...' : 'Crear mi cuenta ahora'}
        </button>
      </div>
    );
  }

  return (
    <div className="space-y-4">
      <div className="flex items-center justify-between">
        <h2 className="flex items-center gap-2 text-lg font-bold text-content">
          <Users size={20} aria-hidden="true" /> Equipo
        </h2>
        <button type="button" className="btn btn-ghost" onClick={() => setEditorOpen(true)}>
          <Shield size={16} aria-hidden="true" /> Roles
        </button>
      </div>
      <p className="text-sm text-content-dim">
        La lista de miembros y las invitaciones todavía no están disponibles en esta versión.
      </p>
      {editorOpen && (
        <RoleEditor
          accountId={accountId}
          roles={roles}
          onClose={() => setEditorOpen(false)}
          onSaved={() => {
            setEditorOpen(false);
            onSuccess('Rol actualizado');
            void load();
          }}
          onError={onError}
          areaLabels={areaLabels}
        />
      )}
    </div>
  );
}
