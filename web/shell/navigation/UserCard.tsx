import { useState } from 'react';
import { LogOut } from 'lucide-react';
import { AvatarPicker, UserAvatar } from '../avatar';
import { LevelBadge } from '../level';

export function UserCard({
  expanded,
  userEmail,
  userId,
  onSignOut,
}: {
  expanded: boolean;
  userEmail: string | null | undefined;
  userId?: string | null;
  onSignOut: () => void;
}) {
  const [pickerOpen, setPickerOpen] = useState(false);
  const initial = userEmail ? userEmail.charAt(0).toUpperCase() : '?';
  const size = expanded ? 40 : 36;
  return (
    <div className="space-y-2 border-t border-edge bg-surface-sidebar p-3">
      {userId && <LevelBadge expanded={expanded} />}
      <div className={`flex items-center gap-2 ${expanded ? '' : 'flex-col'}`}>
        {userId ? (
          <UserAvatar userId={userId} email={userEmail} size={size} onClick={() => setPickerOpen(true)} />
        ) : (
          <span
            className="flex shrink-0 items-center justify-center rounded-xl bg-gradient-to-br from-accent/20 to-accent/15 font-bold text-content"
            style={{ width: size, height: size, fontSize: size * 0.35 }}
            aria-hidden="true"
          >
            {initial}
          </span>
        )}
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
      {userId && <AvatarPicker userId={userId} isOpen={pickerOpen} onClose={() => setPickerOpen(false)} />}
    </div>
  );
}
