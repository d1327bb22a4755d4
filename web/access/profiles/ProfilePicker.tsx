import { useEffect, useState } from 'react';
import { motion } from 'framer-motion';
import { Loader2, Lock } from 'lucide-react';
import { formatCountdown, secondsUntil } from './PinPad';
import { profileInitials } from './profileRules';
import type { ListedProfile } from './profileService';

interface Props {
  profiles: ListedProfile[];
  onSelect: (profile: ListedProfile) => void;
  title?: string;
  subtitle?: string;
  loading?: boolean;
}

const lockEnd = (p: ListedProfile) => (p.pin_locked_until ? Date.parse(p.pin_locked_until) : 0);

/** The chooser of a shared device: one card per profile; locked ones count down. */
export function ProfilePicker({
  profiles,
  onSelect,
  title = '¿Quién eres?',
  subtitle,
  loading = false,
}: Props) {
  const [now, setNow] = useState(() => Date.now());
  const anyLocked = profiles.some((p) => lockEnd(p) > now);

  useEffect(() => {
    if (!anyLocked) return;
    const tick = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(tick);
  }, [anyLocked]);

  if (loading) {
    return (
      <div className="flex flex-col items-center gap-2 p-8 text-content-dim" role="status">
        <Loader2 size={32} className="animate-spin" aria-hidden="true" />
        <span>Cargando perfiles…</span>
      </div>
    );
  }
  if (profiles.length === 0) {
    return (
      <div className="flex flex-col items-center gap-2 p-8 text-center">
        <p className="text-lg font-bold text-content">No hay perfiles aún</p>
        <p className="text-sm text-content-dim">
          Pídele al dueño de la cuenta que cree un perfil para vos desde Configuración → Equipo.
        </p>
      </div>
    );
  }
  return (
    <div className="flex flex-col items-center gap-6 p-6">
      <div className="text-center">
        <h1 className="text-2xl font-bold text-content">{title}</h1>
        {subtitle && <p className="text-sm text-content-dim">{subtitle}</p>}
      </div>
      <div className="grid grid-cols-2 gap-4 sm:grid-cols-3 md:grid-cols-4">
        {profiles.map((p, i) => {
          const left = secondsUntil(lockEnd(p), now);
          const locked = left > 0;
          const tint = p.role_color ?? p.avatar_color;
          return (
            <motion.button
              key={p.id}
              type="button"
              initial={{ opacity: 0, y: 8 }}
              animate={{ opacity: 1, y: 0 }}
              transition={{ delay: i * 0.04 }}
              disabled={locked}
              aria-label={locked ? `${p.display_name} (bloqueado)` : p.display_name}
              className="glass-card flex w-36 flex-col items-center gap-2 p-4 disabled:cursor-not-allowed"
              onClick={() => onSelect(p)}
            >
              <span
                className="relative flex h-16 w-16 items-center justify-center rounded-full text-xl font-bold text-white"
                style={{ backgroundColor: locked ? '#9ca3af' : p.avatar_color }}
              >
                {locked ? <Lock size={24} aria-hidden="true" /> : profileInitials(p.display_name)}
              </span>
              <span className="font-semibold text-content">{p.display_name}</span>
              {locked ? (
                <span className="text-xs text-semantic-danger">{formatCountdown(left)}</span>
              ) : (
                <span
                  className="rounded-full px-2 py-0.5 text-xs"
                  style={{ backgroundColor: `${tint}22`, color: tint }}
                >
                  {p.role_name}
                </span>
              )}
            </motion.button>
          );
        })}
      </div>
    </div>
  );
}
