import { useEffect, useMemo, useRef, useState } from 'react';
import { Copy, Pencil, Plus, Trash2 } from 'lucide-react';
import { Modal } from '@/ui/dialogs';
import {
  createRole,
  deleteRole,
  getRoleWithPermissions,
  listPermissions,
  updateRolePermissions,
} from '../permissions/accessService';
import { actionLabel } from '../permissions/permissionLabels';
import { OWNER_ROLE_NAME, type Permission, type Role } from '../permissions/permissionTypes';
import { NEW_ROLE_COLOR, ROLE_COLORS } from './roleColors';
import { failureText } from '@/ui/notices/failureText';

interface RoleEditorProps {
  accountId: string;
  roles: Role[];
  editingRoleId?: string;
  onClose: () => void;
  onSaved: () => void;
  onError: (message: string) => void;
  /** The name of every permission area, by its code. */
  areaLabels: Record<string, string>;
}

const messageOf = (error: unknown, fallback: string) => failureText(error, fallback);

/** Lists the account's roles and edits the permissions of one, or creates a new one. */
export function RoleEditor({
  accountId,
  roles,
  editingRoleId,
  onClose,
  onSaved,
  onError,
  areaLabels,
}: RoleEditorProps) {
  const moduleLabel = (code: string) => areaLabels[code] ?? code;
  const [allPermissions, setAllPermissions] = useState<Permission[]>([]);
  const [chosen, setChosen] = useState<Set<string>>(new Set());
  const [name, setName] = useState('');
  const [description, setDescription] = useState('');
  const [color, setColor] = useState(NEW_ROLE_COLOR);
  const [isSystem, setIsSystem] = useState(false);
  const [view, setView] = useState<'list' | 'edit'>('list');
  const [editing, setEditing] = useState<string | null>(editingRoleId ?? null);
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);

  // Each opening of a role counts; only the newest one's answer fills the form, and an answer
  // that comes after the editor closed is dropped.
  const opening = useRef(0);

  /** Loads the permissions and, when given, one role, then shows that role in the edit view. */
  const open = async (roleId: string | null) => {
    const mine = ++opening.current;
    setEditing(roleId);
    setLoading(true);
    try {
      const perms = await listPermissions();
      if (mine !== opening.current) return;
      setAllPermissions(perms);
      if (roleId) {
        const role = await getRoleWithPermissions(roleId);
        if (mine !== opening.current) return;
        setName(role.name);
        setDescription(role.description ?? '');
        setColor(role.color);
        setIsSystem(role.is_system);
        setChosen(new Set((role.permissions ?? []).map((p) => p.code)));
        setView('edit');
      }
    } catch {
      if (mine === opening.current) onError('Error cargando permisos');
    } finally {
      if (mine === opening.current) setLoading(false);
    }
  };

  useEffect(() => {
    void open(editingRoleId ?? null);
    const openings = opening;
    return () => {
      openings.current++;
    };
    // Opens once per mount; later openings come from the edit buttons.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const groups = useMemo(() => {
    const order: string[] = [];
    const byModule = new Map<string, Permission[]>();
    for (const p of allPermissions) {
      if (!byModule.has(p.module)) {
        byModule.set(p.module, []);
        order.push(p.module);
      }
      byModule.get(p.module)!.push(p);
    }
    return order.map((module) => ({ module, permissions: byModule.get(module)! }));
  }, [allPermissions]);

  const startFromBase = async (role: Role) => {
    try {
      const full = await getRoleWithPermissions(role.id);
      setChosen(new Set((full.permissions ?? []).map((p) => p.code)));
      setName(`${full.name} (copia)`);
      setDescription(full.description ?? '');
      setColor(full.color);
      setIsSystem(false);
      setEditing(null);
      setView('edit');
    } catch {
      onError('Error cargando preset');
    }
  };

  const fromScratch = () => {
    setChosen(new Set());
    setName('');
    setDescription('');
    setIsSystem(false);
    setEditing(null);
    setView('edit');
  };

  const remove = async (role: Role) => {
    if (!window.confirm('¿Eliminar este rol? Los miembros con este rol perderan acceso.')) return;
    try {
      await deleteRole(role.id);
      onSaved();
    } catch (error) {
      onError(messageOf(error, 'Error eliminando rol'));
    }
  };

  const save = async () => {
    const trimmed = name.trim();
    if (!trimmed) return;
    setSaving(true);
    try {
      if (editing) await updateRolePermissions(editing, [...chosen]);
      else await createRole(accountId, trimmed, description.trim(), color, [...chosen]);
      onSaved();
    } catch (error) {
      onError(messageOf(error, 'Error guardando rol'));
    } finally {
      setSaving(false);
    }
  };

  const toggle = (code: string) => {
    const next = new Set(chosen);
    if (next.has(code)) next.delete(code);
    else next.add(code);
    setChosen(next);
  };

  const title =
    view === 'list' ? 'Roles del equipo' : editing ? 'Editar permisos' : 'Nuevo rol personalizado';

  return (
    <Modal isOpen onClose={onClose} size="xl" labelledBy="role-editor-title">
      <div className="glass-card-static max-h-[90vh] overflow-y-auto p-6" data-testid="role-editor">
        <h2 id="role-editor-title" className="mb-4 text-xl font-bold text-content">
          {title}
        </h2>
        {loading ? (
          <p className="text-sm text-content-dim">Cargando...</p>
        ) : view === 'list' ? (
          <div className="space-y-2">
            <p className="text-sm text-content-dim">
              Selecciona un rol como base para crear uno nuevo, o edita los permisos de un rol existente.
            </p>
            {roles.map((role) => (
              <div
                key={role.id}
                className="group flex items-center gap-3 rounded-lg border border-edge p-3"
                data-testid="role-row"
                data-role={role.name}
              >
                <span
                  className="h-3 w-3 shrink-0 rounded-full"
                  style={{ background: role.color }}
                  aria-hidden="true"
                />
                <span className="min-w-0 flex-1">
                  <span className="block font-semibold text-content">
                    {role.name}
                    {role.is_system && <span className="ml-1 text-xs text-content-muted">(sistema)</span>}
                  </span>
                  {role.description && (
                    <span className="block text-xs text-content-dim">{role.description}</span>
                  )}
                </span>
                <span className="flex gap-1 opacity-0 transition group-focus-within:opacity-100 group-hover:opacity-100">
                  {role.name !== OWNER_ROLE_NAME && (
                    <button
                      type="button"
                      className="btn btn-ghost px-2 py-1 text-xs"
                      aria-label={`Editar ${role.name}`}
                      onClick={() => void open(role.id)}
                    >
                      <Pencil size={14} aria-hidden="true" />
                    </button>
                  )}
                  <button
                    type="button"
                    className="btn btn-ghost px-2 py-1 text-xs"
                    onClick={() => void startFromBase(role)}
                  >
                    <Copy size={14} aria-hidden="true" /> Usar como base
                  </button>
                  {!role.is_system && (
                    <button
                      type="button"
                      className="btn btn-ghost px-2 py-1 text-xs text-semantic-danger"
                      aria-label={`Eliminar ${role.name}`}
                      onClick={() => void remove(role)}
                    >
                      <Trash2 size={14} aria-hidden="true" />
                    </button>
                  )}
                </span>
              </div>
            ))}
            <button type="button" className="btn btn-ghost w-full" onClick={fromScratch}>
              <Plus size={16} aria-hidden="true" /> Crear rol desde cero
            </button>
          </div>
        ) : (
          <div className="space-y-4">
            {!editing && (
              <>
                <label className="block text-sm font-semibold text-content">
                  Nombre del rol *
                  <input
                    className="input mt-1 w-full"
                    placeholder="Ej: Supervisor"
                    value={name}
                    onChange={(e) => setName(e.target.value)}
                  />
                </label>
                <div>
                  <p className="mb-1 text-sm font-semibold text-content">Color</p>
                  <div className="flex gap-2">
                    {ROLE_COLORS.map((c) => (
                      <button
                        key={c}
                        type="button"
                        aria-label={`Color ${c}`}
                        aria-pressed={c === color}
                        onClick={() => setColor(c)}
                        className="h-7 w-7 rounded-full border-2 transition"
                        style={{
                          background: c,
                          borderColor: c === color ? '#fff' : 'transparent',
                          transform: c === color ? 'scale(1.2)' : undefined,
                        }}
                      />
                    ))}
                  </div>
                </div>
              </>
            )}
            <div className="flex items-center gap-2">
              <p className="text-sm font-semibold text-content" data-testid="permission-counter">
                Permisos ({chosen.size}/{allPermissions.length})
              </p>
              {isSystem && (
                <span className="rounded bg-semantic-warning/15 px-2 text-xs text-semantic-warning">
                  Rol del sistema — permisos editables
                </span>
              )}
            </div>
            <div className="max-h-64 space-y-3 overflow-y-auto rounded-lg border border-edge p-3">
              {groups.map((g) => (
                <div key={g.module}>
                  <p className="mb-1 text-xs font-semibold text-content-dim">
                    {moduleLabel(g.module)} {g.permissions.filter((p) => chosen.has(p.code)).length}/
                    {g.permissions.length}
                  </p>
                  <div className="flex flex-wrap gap-1">
                    {g.permissions.map((p) => {
                      const on = chosen.has(p.code);
                      return (
                        <button
                          key={p.code}
                          type="button"
                          aria-pressed={on}
                          aria-label={`${moduleLabel(g.module)}: ${actionLabel(p.action)}`}
                          onClick={() => toggle(p.code)}
                          className={`rounded-full border px-2 py-0.5 text-xs ${
                            on ? 'border-accent bg-accent text-white' : 'border-edge text-content-dim'
                          }`}
                        >
                          {actionLabel(p.action)}
                        </button>
                      );
                    })}
                  </div>
                </div>
              ))}
            </div>
            <div className="flex justify-between">
              <button type="button" className="btn btn-ghost" onClick={() => setView('list')}>
                ← Volver
              </button>
              <button
                type="button"
                className="btn btn-primary"
                disabled={saving || (!editing && !name.trim())}
                onClick={() => void save()}
              >
                {saving ? 'Guardando...' : editing ? 'Guardar permisos' : 'Crear rol'}
              </button>
            </div>
          </div>
        )}
      </div>
    </Modal>
  );
}
