import { useState } from 'react';
import { LogOut } from 'lucide-react';
import { AvatarPicker, UserAvatar } from '@/ui/avatar';
import { LevelBadge } from '../level';
import { isFlatTheme, useTheme } from '@/ui/theme';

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
  const flat = isFlatTheme(useTheme().theme);
  const initial = userEmail ? userEmail.charAt(0).toUpperCase() : '?';
  const size = expanded ? 40 : 36;
  // Avatar, e-mail, level badge, sign-out, in one height narrow and wide so that widening the
  // sidebar never changes the room left to the module list above.
  return (
    <div
      className={`flex h-[164px] shrink-0 flex-col justify-center gap-2 border-t border-edge bg-surface-sidebar p-3 ${
        expanded ? '' : 'items-center'
      }`}
    >
      <div className={`flex w-full items-center gap-2 ${expanded ? '' : 'justify-center'}`}>
        {userId ? (
          <UserAvatar userId={userId} email={userEmail} size={size} onClick={() => setPickerOpen(true)} />
        ) : (
          <span
            className={`flex shrink-0 items-center justify-center font-bold text-content ${
              flat ? 'rounded bg-surface-card' : 'rounded-xl bg-gradient-to-br from-accent/20 to-accent/15'
            }`}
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
      </div>
      {userId && <LevelBadge expanded={expanded} />}
      <button
        type="button"
        className={`btn btn-ghost ${expanded ? 'w-full px-2 py-1 text-xs' : 'h-9 w-9 p-0'}`}
        title="Cerrar Sesión"
        aria-label="Cerrar Sesión"
        onClick={onSignOut}
      >
        <LogOut size={16} aria-hidden="true" />
        {expanded && 'Cerrar Sesión'}
      </button>
      {userId && <AvatarPicker userId={userId} isOpen={pickerOpen} onClose={() => setPickerOpen(false)} />}
    </div>
  );
}
