import { useEffect, useState } from 'react';
import { avatarImage, loadAvatar, onAvatarChange, type AvatarChoice } from './avatarChoice';

interface Props {
  userId: string;
  email?: string | null;
  size?: number;
  onClick?: () => void;
  className?: string;
}

/** The user's chosen portrait, or the e-mail's initial when none is chosen. */
export function UserAvatar({ userId, email, size = 36, onClick, className = '' }: Props) {
  const [choice, setChoice] = useState<AvatarChoice | null>(() => loadAvatar(userId));
  useEffect(() => {
    setChoice(loadAvatar(userId));
    return onAvatarChange(userId, () => setChoice(loadAvatar(userId)));
  }, [userId]);
  const image = choice ? avatarImage(choice) : null;
  return (
    <button
      type="button"
      title="Cambiar avatar"
      data-testid="user-avatar"
      onClick={onClick}
      className={`flex shrink-0 items-center justify-center overflow-hidden rounded-xl border border-accent/30 transition-transform hover:scale-105 hover:border-accent/60 active:scale-95 ${image ? 'bg-white' : 'bg-accent/20'} ${className}`}
      style={{ width: size, height: size }}
    >
      {image ? (
        <img src={image} alt="Avatar" className="h-full w-full object-cover" />
      ) : (
        <span className="font-bold text-accent" style={{ fontSize: size * 0.38 }}>
          {(email?.charAt(0) || '?').toUpperCase()}
        </span>
      )}
    </button>
  );
}
