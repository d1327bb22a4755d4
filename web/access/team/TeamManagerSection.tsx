import { useCallback, useEffect, useRef, useState } from 'react';
import { Loader2, Shield, UserPlus, Users } from 'lucide-react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { listRoles } from '../permissions/accessService';
import { OWNER_ROLE_NAME, type Role } from '../permissions/permissionTypes';
import { usePermissions } from '../permissions/usePermissions';
import { bootstrapMyAccount } from '../roles/bootstrapAccount';
import { RoleEditor } from '../roles/RoleEditor';
import { InviteForm, type InviteDraft } from './InviteForm';
import { MemberCard } from './MemberCard';
import { memberCountText } from './memberDisplay';
import {
  activateMember,
  changeMemberRole,
  inviteMember,
  listTeamMembers,
  removeMember,
  suspendMember,
  type AccountMember,
} from './teamService';
import { failureText } from '@/ui/notices/failureText';

interface Props {
  onSuccess: (message: string) => void;
  onError: (message: string) => void;
  /** The name of every permission area, by its code, for the role editor. */
  areaLabels: Record<string, string>;
}

const messageOf = failureText;

/** The team's members: account activation, the member cards and their actions, invitations and roles. */
export function TeamManagerSection({ onSuccess, onError, areaLabels }: Props) {
  const { membership, loading: accountLoading, refresh } = usePermissions();
  const { haciendas } = useHacienda();
  const accountId = membership?.account_id ?? null;
  const [members, setMembers] = useState<AccountMember[]>([]);
  const [roles, setRoles] = useState<Role[]>([]);
  const [loading, setLoading] = useState(false);
  const [creating, setCreating] = useState(false);
  const [formOpen, setFormOpen] = useState(false);
  const [sending, setSending] = useState(false);
  const [draft, setDraft] = useState<InviteDraft>({ email: '', name: '', roleId: '', farmIds: [] });
  const [expanded, setExpanded] = useState<string | null>(null);
  const [editorOpen, setEditorOpen] = useState(false);
  // The dialog's notice functions change with every notice; the team loads only when the account does.
  const report = useRef(onError);
  report.current = onError;

  const load = useCallback(async () => {
    if (!accountId) return;
    setLoading(true);
    try {
      const [list, all] = await Promise.all([listTeamMembers(accountId), listRoles(accountId)]);
      setMembers(list);
      setRoles(all);
      if (all.length > 0) {
        setDraft((d) =>
          d.roleId ? d : { ...d, roleId: (all.find((r) => r.name !== OWNER_ROLE_NAME) ?? all[0]).id },
        );
      }
    } catch (error) {
      console.error('[TeamManagerSection] refresh failed', error);
      report.current(`Error cargando equipo: ${failureText(error)}`);
    } finally {
      setLoading(false);
    }
  }, [accountId]);

  useEffect(() => {
    void load();
  }, [load]);

  if (accountLoading) return <p className="text-sm text-content-dim">Cargando cuenta...</p>;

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
          className="btn btn-primary flex items-center gap-1"
          disabled={creating}
          onClick={async () => {
            setCreating(true);
            try {
              await bootstrapMyAccount();
              onSuccess('Cuenta creada correctamente');
              refresh();
            } catch (error) {
              onError(messageOf(error, 'No se pudo crear la cuenta'));
            } finally {
              setCreating(false);
            }
          }}
        >
          {creating && <Loader2 size={14} className="animate-spin" aria-hidden="true" />}
          {creating ? 'Creando cuenta...' : 'Crear mi cuenta ahora'}
        </button>
      </div>
    );
  }

  const ownerRoleId = roles.find((r) => r.name === OWNER_ROLE_NAME)?.id ?? null;
  const choosable = roles.filter((r) => r.name !== OWNER_ROLE_NAME);

  /** Runs a member action; on success says so and reloads, on failure reports and keeps the view. */
  const act = async (work: () => Promise<void>, message: string) => {
    try {
      await work();
      onSuccess(message);
      await load();
    } catch (error) {
      onError(messageOf(error, 'Error'));
    }
  };

  const send = async () => {
    const typed = draft.email.trim();
    setSending(true);
    try {
      await inviteMember(typed, draft.roleId, draft.farmIds, draft.name.trim() || undefined);
      setFormOpen(false);
      setDraft((d) => ({ ...d, email: '', name: '', farmIds: [] }));
      onSuccess(`Invitacion enviada a ${typed}`);
      await load();
    } catch (error) {
      onError(messageOf(error, 'Error enviando invitacion'));
    } finally {
      setSending(false);
    }
  };

  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h2 className="flex items-center gap-2 text-lg font-bold text-content">
          <Users size={20} aria-hidden="true" /> Equipo
          <span
            className="rounded-full bg-accent/15 px-2 text-xs font-semibold text-accent"
            data-testid="member-count"
          >
            {memberCountText(members)}
          </span>
        </h2>
        <div className="flex gap-2">
          <button
            type="button"
            className="btn btn-ghost flex items-center gap-1"
            onClick={() => setEditorOpen(true)}
          >
            <Shield size={16} aria-hidden="true" /> Roles
          </button>
          <button
            type="button"
            className="btn btn-primary flex items-center gap-1"
            onClick={() => setFormOpen(true)}
          >
            <UserPlus size={16} aria-hidden="true" /> Invitar
          </button>
        </div>
      </div>
      {formOpen && (
        <InviteForm
          draft={draft}
          onChange={setDraft}
          roles={choosable}
          farms={haciendas}
          sending={sending}
          onSend={() => void send()}
          onCancel={() => setFormOpen(false)}
        />
      )}
      {loading ? (
        <p className="flex items-center gap-2 text-sm text-content-dim">
          <Loader2 size={14} className="animate-spin" aria-hidden="true" /> Cargando equipo...
        </p>
      ) : (
        <ul className="grid grid-cols-1 gap-3 sm:grid-cols-2 lg:grid-cols-3">
          {members.map((m) => (
            <MemberCard
              key={m.id}
              member={m}
              isOwner={ownerRoleId !== null && m.role_id === ownerRoleId}
              expanded={expanded === m.id}
              onToggle={() => setExpanded((e) => (e === m.id ? null : m.id))}
              roles={choosable}
              farms={haciendas}
              onChangeRole={(roleId) => void act(() => changeMemberRole(m.id, roleId), 'Rol actualizado')}
              onReactivate={() => void act(() => activateMember(m.id), 'Acceso reactivado')}
              onSuspend={() => {
                if (window.confirm(`¿Suspender acceso de ${m.display_name || m.invited_email}?`)) {
                  void act(() => suspendMember(m.id), 'Acceso suspendido');
                }
              }}
              onRemove={() => {
                if (
                  window.confirm(
                    `¿Eliminar a ${m.display_name || m.invited_email} del equipo? Esta accion no se puede deshacer.`,
                  )
                ) {
                  void act(() => removeMember(m.id), 'Miembro eliminado');
                }
              }}
            />
          ))}
          {!formOpen && (
            <li>
              <button
                type="button"
                className="flex h-full min-h-24 w-full items-center justify-center gap-2 rounded-lg border-2 border-dashed border-edge p-3 text-sm text-content-dim hover:border-accent hover:text-accent"
                onClick={() => setFormOpen(true)}
              >
                <UserPlus size={16} aria-hidden="true" /> Invitar miembro
              </button>
            </li>
          )}
        </ul>
      )}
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
