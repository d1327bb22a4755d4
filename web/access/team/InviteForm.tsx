import { Home, Loader2, Send } from 'lucide-react';
import type { Role } from '../permissions/permissionTypes';

export interface InviteDraft {
  email: string;
  name: string;
  roleId: string;
  farmIds: string[];
}

interface Props {
  draft: InviteDraft;
  onChange: (draft: InviteDraft) => void;
  roles: Role[];
  farms: { id: string; nombre: string }[];
  sending: boolean;
  onSend: () => void;
  onCancel: () => void;
}

/** "Invitar nuevo miembro": address, name, role and farms of an invitation. */
export function InviteForm({ draft, onChange, roles, farms, sending, onSend, onCancel }: Props) {
  const set = (patch: Partial<InviteDraft>) => onChange({ ...draft, ...patch });
  const toggle = (id: string) =>
    set({
      farmIds: draft.farmIds.includes(id) ? draft.farmIds.filter((f) => f !== id) : [...draft.farmIds, id],
    });
  const blocked = sending || draft.email.trim() === '' || !draft.roleId || draft.farmIds.length === 0;
  return (
    <form
      className="space-y-3 rounded-lg border border-edge bg-surface-card p-4"
      aria-label="Invitar nuevo miembro"
      onSubmit={(e) => {
        e.preventDefault();
        if (!blocked) onSend();
      }}
    >
      <h3 className="font-semibold text-content">Invitar nuevo miembro</h3>
      <div className="grid gap-3 sm:grid-cols-2">
        <label className="block text-sm">
          <span className="text-content-dim">Email *</span>
          <input
            type="email"
            className="input mt-1 w-full"
            placeholder="capataz@ejemplo.com"
            value={draft.email}
            onChange={(e) => set({ email: e.target.value })}
          />
        </label>
        <label className="block text-sm">
          <span className="text-content-dim">Nombre</span>
          <input
            type="text"
            className="input mt-1 w-full"
            placeholder="Juan Pérez"
            value={draft.name}
            onChange={(e) => set({ name: e.target.value })}
          />
        </label>
      </div>
      <label className="block text-sm">
        <span className="text-content-dim">Rol *</span>
        <select
          className="input mt-1 w-full"
          value={draft.roleId}
          onChange={(e) => set({ roleId: e.target.value })}
        >
          {roles.map((r) => (
            <option key={r.id} value={r.id}>
              {r.name} — {r.description ?? ''}
            </option>
          ))}
        </select>
      </label>
      <fieldset>
        <legend className="text-sm text-content-dim">Acceso a fincas</legend>
        <div className="mt-1 flex flex-wrap gap-2">
          {farms.map((f) => {
            const chosen = draft.farmIds.includes(f.id);
            return (
              <button
                key={f.id}
                type="button"
                aria-pressed={chosen}
                className={`flex items-center gap-1 rounded-full border px-3 py-1 text-sm ${
                  chosen ? 'border-accent bg-accent text-white' : 'border-edge text-content-dim'
                }`}
                onClick={() => toggle(f.id)}
              >
                <Home size={12} aria-hidden="true" /> {f.nombre}
              </button>
            );
          })}
        </div>
      </fieldset>
      <div className="flex justify-end gap-2">
        <button type="button" className="btn btn-ghost" onClick={onCancel}>
          Cancelar
        </button>
        <button type="submit" className="btn btn-primary flex items-center gap-1" disabled={blocked}>
          {sending ? (
            <Loader2 size={14} className="animate-spin" aria-hidden="true" />
          ) : (
            <Send size={14} aria-hidden="true" />
          )}
          {sending ? 'Enviando...' : 'Enviar invitacion'}
        </button>
      </div>
    </form>
  );
}
