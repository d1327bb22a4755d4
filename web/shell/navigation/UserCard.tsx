import { LogOut } from 'lucide-react';

export function UserCard({
  expanded,
  userEmail,
  onSignOut,
}: {
  expanded: boolean;
  userEmail: string | null | undefined;
  onSignOut: () => void;
}) {
  const initial = userEmail ? userEmail.charAt(0).toUpperCase() : '?';
  const size = expanded ? 40 : 36;
  return (
    <div className="border-t border-edge bg-surface-sidebar p-3">
      <div className={`flex items-center gap-2 ${expanded ? '' : 'flex-col'}`}>
        <span
          className="flex shrink-0 items-center justify-center rounded-xl bg-gradient-to-br from-accent/20 to-accent/15 font-bold text-content"
          style={{ width: size, height: size, fontSize: size * 0.35 }}
          aria-hidden="true"
        >
          {initial}
        </span>
        <p
          className={`min-w-0 flex-1 truncate text-[11px] text-content-dim ${expanded ? '' : 'sr-only'}`}
          data-testid="user-email"
        >
          {userEmail || 'Usuario'}
        </p>
        <button
          type="button"
          className={`btn btn-ghost ${expanded ? 'px-2 py-1 text-xs' : 'h-9 w-9 p-0'}`}
          title="Cerrar Sesión"
          aria-label="Cerrar Sesión"
          onClick={onSignOut}
        >
          <LogOut size={16} aria-hidden="true" />
          {expanded && 'Cerrar Sesión'}
        </button>
      </div>
    </div>
  );
}
