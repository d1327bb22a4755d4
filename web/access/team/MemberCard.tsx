import { ChevronDown, ChevronUp, Home } from 'lucide-react';
import type { Role } from '../permissions/permissionTypes';
import { farmLabel, memberInitial, memberName, statusBadge } from './memberDisplay';
import type { AccountMember } from './teamService';

interface Props {
  member: AccountMember;
  isOwner: boolean;
  expanded: boolean;
  onToggle: () => void;
  roles: Role[];
  farms: { id: string; nombre: string }[];
  onChangeRole: (roleId: string) => void;
  onSuspend: () => void;
  onReactivate: () => void;
  onRemove: () => void;
}

/** One member: name, address, role, status and farms; its actions when expanded. */
export function MemberCard({
  member,
  isOwner,
  expanded,
  onToggle,
  roles,
  farms,
  onChangeRole,
  onSuspend,
  onReactivate,
  onRemove,
}: Props) {
  const status = statusBadge(member.status);
  const color = member.role_color;
  return (
    <li className="space-y-2 rounded-lg border border-edge bg-surface-card p-3" data-testid="member-card">
      <div className="flex items-start gap-3">
        <span
          className="flex h-10 w-10 shrink-0 items-center justify-center rounded-full font-bold text-content"
          style={color ? { background: `${color}33`, color } : undefined}
          aria-hidden="true"
        >
          {memberInitial(member)}
        </span>
        <div className="min-w-0 flex-1">
          <p className="break-words font-semibold text-content">{memberName(member)}</p>
          {member.invited_email && (
            <p className="truncate text-xs text-content-dim" title={member.invited_email}>
              {member.invited_email}
            </p>
          )}
          <div className="mt-1 flex flex-wrap gap-1">
            <span
              data-testid="member-role"
              className={`rounded-full px-2 text-[11px] font-semibold ${color ? '' : status.className}`}
              style={color ? { background: `${color}26`, color } : undefined}
            >
              {member.role_name ?? 'Sin rol'}
            </span>
            <span
              data-testid="member-status"
              className={`rounded-full px-2 text-[11px] font-semibold ${status.className}`}
            >
              {status.label}
            </span>
          </div>
        </div>
        {!isOwner && (
          <button
            type="button"
            className="btn-icon"
            aria-expanded={expanded}
            aria-label={`Opciones de ${memberName(member)}`}
            onClick={onToggle}
          >
            {expanded ? (
              <ChevronUp size={16} aria-hidden="true" />
            ) : (
              <ChevronDown size={16} aria-hidden="true" />
            )}
          </button>
        )}
      </div>
      {member.hacienda_ids.length > 0 && (
        <div className="flex flex-wrap gap-1">
          {member.hacienda_ids.map((id) => (
            <span
              key={id}
              className="flex items-center gap-1 rounded-full border border-edge px-2 text-[11px] text-content-dim"
            >
              <Home size={10} aria-hidden="true" /> {farmLabel(id, farms)}
            </span>
          ))}
        </div>
      )}
      {expanded && !isOwner && (
        <div className="space-y-2 border-t border-edge pt-2">
          <label className="block text-sm">
            <span className="text-content-dim">Cambiar rol</span>
            <select
              className="input mt-1 w-full"
              value={member.role_id}
              onChange={(e) => onChangeRole(e.target.value)}
            >
              {roles.map((r) => (
                <option key={r.id} value={r.id}>
                  {r.name}
                </option>
              ))}
            </select>
          </label>
          <div className="flex flex-wrap gap-2">
            {member.status === 'suspended' ? (
              <button type="button" className="btn btn-ghost" onClick={onReactivate}>
                Reactivar
              </button>
            ) : (
              <button type="button" className="btn btn-ghost text-semantic-warning" onClick={onSuspend}>
                Suspender
              </button>
            )}
            <button type="button" className="btn btn-ghost text-semantic-danger" onClick={onRemove}>
              Eliminar
            </button>
          </div>
        </div>
      )}
    </li>
  );
}
