import { useState } from 'react';
import { Activity, LayoutGrid, type LucideIcon } from 'lucide-react';
import { useNavigate } from '@tanstack/react-router';
import { CreateHaciendaDialog } from '@/core/hacienda/profile';
import { PendingFarmDeletion, type FarmToDelete } from './PendingFarmDeletion';
import { useTheme } from '@/ui/theme';
import { colorOnTheme, MOBILE_PRIMARY_MODULES } from './moduleColors';
import { ModuleDrawer } from './ModuleDrawer';
import { pathOfView, SITUATION } from './viewPaths';
import type { NavItem } from './navItems';

interface MobileNavProps {
  items: NavItem[];
  currentView: string;
  isModuleEnabled: (id: string) => boolean;
  onSignOut: () => void;
  onSettingsClick: () => void;
  userEmail: string | null | undefined;
}

export const shortLabel = (label: string) => (label.length > 9 ? `${label.slice(0, 8)}…` : label);

function Tab(props: {
  label: string;
  Icon: LucideIcon;
  color: string;
  active: boolean;
  onClick: () => void;
  aria?: string;
}) {
  const { label, Icon, color, active, onClick } = props;
  return (
    <button
      type="button"
      aria-current={active ? 'page' : undefined}
      aria-label={props.aria}
      onClick={onClick}
      className="flex flex-1 flex-col items-center gap-0.5 py-2 transition active:scale-[.88]"
      style={{ color: active ? color : 'var(--text-dim)' }}
    >
      <span
        className="flex h-9 w-9 items-center justify-center rounded-lg"
        // Any colour form (a token, rgb(), hex) tinted at 15 %.
        style={active ? { background: `color-mix(in srgb, ${color} 15%, transparent)` } : undefined}
      >
        <Icon size={20} aria-hidden="true" />
      </span>
      <span className="text-[10px] font-semibold">{shortLabel(label)}</span>
    </button>
  );
}

/** The narrow-screen bar: dashboard, the primary modules the user sees, and the drawer of all. */
export function MobileNav({
  items,
  currentView,
  isModuleEnabled,
  onSignOut,
  onSettingsClick,
  userEmail,
}: MobileNavProps) {
  const navigate = useNavigate();
  const { theme } = useTheme();
  const [drawer, setDrawer] = useState(false);
  const [creating, setCreating] = useState(false);
  const [deleting, setDeleting] = useState<FarmToDelete | null>(null);
  const go = (id: string) => void navigate({ to: pathOfView(id) });
  const primary = MOBILE_PRIMARY_MODULES.map((id) => items.find((i) => i.id === id)).filter(
    (i): i is NavItem => Boolean(i),
  );
  const moreActive = currentView !== SITUATION && !primary.some((i) => i.id === currentView);
  return (
    <>
      <nav
        aria-label="Navegación principal"
        className="z-nav safe-area-bottom fixed inset-x-0 bottom-0 flex border-t border-edge bg-surface-sidebar md:hidden"
        style={{ backdropFilter: 'blur(var(--glass-blur, 12px))' }}
        data-testid="mobile-nav"
      >
        <Tab
          label="Dashboard"
          Icon={Activity}
          color="var(--accent-text)"
          active={currentView === SITUATION}
          onClick={() => go(SITUATION)}
        />
        {primary.map((item) => (
          <Tab
            key={item.id}
            label={item.label}
            Icon={item.Icon}
            color={colorOnTheme(item.color, theme)}
            active={item.id === currentView}
            onClick={() => go(item.id)}
          />
        ))}
        <Tab
          label="Más"
          Icon={LayoutGrid}
          color="var(--text-dim)"
          active={moreActive}
          aria="Ver todos los módulos"
          onClick={() => setDrawer(true)}
        />
      </nav>
      <ModuleDrawer
        isOpen={drawer}
        onClose={() => setDrawer(false)}
        items={items}
        currentView={currentView}
        isModuleEnabled={isModuleEnabled}
        onOpen={go}
        onCreateFarm={() => setCreating(true)}
        onDeleteFarm={setDeleting}
        onSettingsClick={onSettingsClick}
        onSignOut={onSignOut}
        userEmail={userEmail}
      />
      <CreateHaciendaDialog isOpen={creating} onClose={() => setCreating(false)} />
      <PendingFarmDeletion farm={deleting} onDone={() => setDeleting(null)} />
    </>
  );
}
