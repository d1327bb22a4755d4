import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { Reorder } from 'framer-motion';
import { Settings } from 'lucide-react';
import { useNavigate } from '@tanstack/react-router';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { Logo, Wordmark } from '@/ui/brand/Logo';
import { CreateHaciendaDialog } from '@/core/hacienda/profile';
import { FarmSwitcher } from './FarmSwitcher';
import { PendingFarmDeletion, type FarmToDelete } from './PendingFarmDeletion';
import { HoverLabel } from './HoverLabel';
import { pathOfView } from './viewPaths';
import { loadModuleOrder, saveModuleOrder } from './moduleOrder';
import type { NavItem } from './navItems';
import { SidebarItem } from './SidebarItem';
import { UserCard } from './UserCard';

interface SidebarProps {
  items: NavItem[];
  currentView: string;
  onSettingsClick: () => void;
  userEmail: string | null | undefined;
  userId: string | null | undefined;
  onSignOut: () => void;
}

/** The wide-screen navigation: logo, farm switcher, the user's module order, settings and the user. */
export function Sidebar({ items, currentView, onSettingsClick, userEmail, userId, onSignOut }: SidebarProps) {
  const navigate = useNavigate();
  const { getLogoUrl } = useHacienda();
  const [expanded, setExpanded] = useState(false);
  const [creating, setCreating] = useState(false);
  const [deleting, setDeleting] = useState<FarmToDelete | null>(null);
  const [ordered, setOrdered] = useState<NavItem[]>(() => loadModuleOrder(userId, items));
  const blockedUntil = useRef(0);
  const dragging = useRef(false);

  useEffect(() => {
    setOrdered(loadModuleOrder(userId, items));
  }, [items, userId]);

  const open = (id: string) => void navigate({ to: pathOfView(id) });
  // Clicks are ignored from the grip press until 100 ms after the drag ends.
  const releaseClicks = () => {
    dragging.current = false;
    blockedUntil.current = Date.now() + 100;
  };
  const holdClicks = () => {
    dragging.current = true;
    window.addEventListener('pointerup', releaseClicks, { once: true });
  };

  return (
    // Above the header (level 30), so the widened sidebar never slides under it.
    <aside
      className="fixed inset-y-0 left-0 z-[35] hidden flex-col border-r border-edge bg-surface-sidebar shadow-2xl transition-[width] duration-300 ease-out md:flex"
      style={{ width: expanded ? 240 : 80 }}
      onMouseEnter={() => setExpanded(true)}
      onMouseLeave={() => setExpanded(false)}
      data-testid="sidebar"
    >
      <div className="flex h-16 shrink-0 items-center justify-center gap-2 border-b border-edge px-3">
        {expanded ? (
          <>
            <Logo size={32} />
            <Wordmark className="text-lg text-content" cloudClassName="text-accent" />
          </>
        ) : (
          <img src={getLogoUrl()} alt="" className="h-10 w-10 object-contain" />
        )}
      </div>
      <FarmSwitcher expanded={expanded} onCreate={() => setCreating(true)} onDelete={setDeleting} />
      <nav aria-label="Navegación principal" className="flex-1 overflow-y-auto overflow-x-hidden p-2">
        <Reorder.Group
          axis="y"
          values={ordered}
          onReorder={(next: NavItem[]) => {
            setOrdered(next);
            saveModuleOrder(userId, next);
          }}
          className="flex flex-col gap-1"
        >
          {ordered.map((item) => (
            <SidebarItem
              key={item.id}
              item={item}
              active={item.id === currentView}
              expanded={expanded}
              onOpen={open}
              clicksBlocked={() => dragging.current || Date.now() < blockedUntil.current}
              onDragStart={holdClicks}
              onDragEnd={releaseClicks}
            />
          ))}
        </Reorder.Group>
      </nav>
      <div className="group relative border-t border-edge p-2">
        <button
          type="button"
          onClick={onSettingsClick}
          aria-label={expanded ? undefined : 'Ajustes'}
          className="flex w-full items-center gap-3 rounded-xl p-1 text-left hover:bg-white/5"
        >
          <span className="flex h-9 w-9 shrink-0 items-center justify-center rounded-lg text-content-dim">
            <Settings size={20} aria-hidden="true" />
          </span>
          {expanded && (
            <span>
              <span className="block text-sm font-semibold text-content">Ajustes</span>
              <span className="block text-[10px] text-content-muted">Configuración</span>
            </span>
          )}
        </button>
        {!expanded && (
          <HoverLabel>
            <span className="block text-xs font-semibold text-content">Ajustes</span>
            <span className="block text-[10px] text-content-muted">Configuración de módulos</span>
          </HoverLabel>
        )}
      </div>
      <UserCard expanded={expanded} userEmail={userEmail} userId={userId} onSignOut={onSignOut} />
      {/* Outside the sidebar's own layer, so its backdrop dims the header too. */}
      {createPortal(
        <CreateHaciendaDialog isOpen={creating} onClose={() => setCreating(false)} />,
        document.body,
      )}
      <PendingFarmDeletion farm={deleting} onDone={() => setDeleting(null)} />
    </aside>
  );
}
