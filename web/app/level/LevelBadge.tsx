import { useEffect, useState } from 'react';
import { motion } from 'framer-motion';
import { Crown, Leaf, Mountain, Sprout, TreePine, type LucideIcon } from 'lucide-react';
import { useAuth } from '@/access/auth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { computeUserLevel } from './computeUserLevel';
import { levelStyle, nextLevel, type UserLevel } from './userLevels';

const ICONS: Record<string, LucideIcon> = {
  sprout: Sprout,
  leaf: Leaf,
  'tree-pine': TreePine,
  mountain: Mountain,
  crown: Crown,
};

function ProgressTrack({ level, height }: { level: UserLevel; height: number }) {
  const { color } = levelStyle(level.level);
  return (
    <div
      className="w-full overflow-hidden rounded-full"
      style={{ height, background: 'var(--border-color)' }}
    >
      <div
        className="h-full rounded-full"
        style={{ width: `${(level.completedActions / level.totalActions) * 100}%`, background: color }}
      />
    </div>
  );
}

function LevelPopover({ level, onClose }: { level: UserLevel; onClose: () => void }) {
  const style = levelStyle(level.level);
  const Icon = level.level === style.level && ICONS[level.icon] ? ICONS[level.icon] : Sprout;
  const next = nextLevel(level.level);
  return (
    <>
      <div className="fixed inset-0" style={{ zIndex: 40 }} onClick={onClose} aria-hidden="true" />
      <motion.div
        initial={{ opacity: 0, x: -8 }}
        animate={{ opacity: 1, x: 0 }}
        role="dialog"
        aria-label="Nivel de usuario"
        className="absolute bottom-0 left-full ml-2 w-72 rounded-xl border border-edge-glass bg-surface-sidebar p-4 shadow-2xl"
        style={{ zIndex: 50 }}
      >
        <div className="flex items-center gap-2">
          <Icon size={20} color={style.color} aria-hidden="true" />
          <div>
            <p className="text-sm font-bold text-content">{`Nivel ${level.level}: ${level.title}`}</p>
            <p className="text-[10px] text-content-muted">
              {`${level.completedActions} de ${level.totalActions} logros`}
            </p>
          </div>
        </div>
        <div className="my-3">
          <ProgressTrack level={level} height={8} />
        </div>
        <ul className="max-h-[240px] space-y-1.5 overflow-y-auto" data-testid="level-actions">
          {level.actions.map((action) => (
            <li key={action.id} className="flex items-center gap-2">
              <span
                className="h-3 w-3 shrink-0 rounded-full"
                style={{ background: action.completed ? style.color : 'var(--border-color)' }}
              />
              <span
                className={`text-[11px] ${action.completed ? 'text-content-muted line-through' : 'text-content'}`}
                data-completed={action.completed}
              >
                {action.label}
              </span>
            </li>
          ))}
        </ul>
        {next && (
          <p className="mt-3 text-[11px] text-content-dim">
            {`Siguiente nivel: ${next.title} (${next.minimum - level.completedActions} logros más)`}
          </p>
        )}
      </motion.div>
    </>
  );
}

/** The level badge of the sidebar's user card; hidden until the level is known. */
export function LevelBadge({ expanded }: { expanded: boolean }) {
  const { user } = useAuth();
  const { activeHaciendaId, getDisplayName, isLoading } = useHacienda();
  const [level, setLevel] = useState<UserLevel | null>(null);
  const [open, setOpen] = useState(false);
  const userId = user?.id ?? null;

  useEffect(() => {
    // Counting before the farms are known would cache a level for no farm for five minutes.
    if (!userId || isLoading) return;
    let current = true;
    computeUserLevel(userId, activeHaciendaId, getDisplayName()).then(
      (result) => {
        if (current) setLevel(result);
      },
      () => {
        // The badge stays hidden; the level is a reward, not something to report.
      },
    );
    return () => {
      current = false;
    };
  }, [userId, activeHaciendaId, getDisplayName, isLoading]);

  if (!level) return null;
  const style = levelStyle(level.level);
  const Icon = ICONS[level.icon] && level.level === style.level ? ICONS[level.icon] : Sprout;
  return (
    <div className="relative w-full">
      <button
        type="button"
        className="flex w-full items-center gap-2 rounded-lg px-2 py-1 text-left"
        style={{ background: `${style.color}10` }}
        title={`${level.title} — ${level.completedActions}/${level.totalActions}`}
        data-testid="level-badge"
        onClick={() => setOpen((o) => !o)}
      >
        <Icon size={16} color={style.color} aria-hidden="true" />
        {expanded && (
          <span className="min-w-0 flex-1">
            <span className="block text-[10px] font-bold" style={{ color: style.color }}>
              {level.title}
            </span>
            <span className="mt-0.5 block">
              <ProgressTrack level={level} height={4} />
            </span>
          </span>
        )}
      </button>
      {open && <LevelPopover level={level} onClose={() => setOpen(false)} />}
    </div>
  );
}
